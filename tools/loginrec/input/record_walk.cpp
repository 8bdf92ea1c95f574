#include "input/record_walk.hpp"

#include <utmp.h>

#include "input/blocks.hpp"
#include "input/holes.hpp"
#include "input/reader.hpp"
#include "recordio/layout.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// A regular file with holes is read by the tool itself, which steps
// over them, instead of the reader, which reads every zero byte.
void walk_over_holes(
    const Source &file, const RecordVisits &visits, WalkEnd &end)
{
	walk_records(
	    file.descriptor(), file.facts().start, file.facts().size,
	    file.name(),
	    [&](const char *r) {
		    end.records++;
		    return !(end.stopped = !visits.record(r));
	    },
	    [&](std::int64_t slots) {
		    end.records += slots;
		    return !(end.stopped = !visits.free_slots(slots));
	    });
}

void walk_with_the_reader(const RecordVisits &visits, WalkEnd &end)
{
	while (!end.stopped) {
		const struct utmp *u = getutent();
		if (u == nullptr)
			break;
		end.records++;
		end.stopped = !visits.record(reinterpret_cast<const char *>(u));
	}
	endutent();
}

// A stream, or a file the reader cannot be handed, by the reader's
// rules.
void walk_by_the_rules(
    const Source &file, const RecordVisits &visits, WalkEnd &end)
{
	RecordsForward records(file.descriptor());
	while (!end.stopped) {
		const char *r = records.next();
		if (r == nullptr)
			break;
		end.records++;
		end.stopped = !visits.record(r);
	}
	end.read_error = records.error();
	if (end.read_error == 0 && !end.stopped)
		end.left_over = static_cast<std::int64_t>(records.left_over());
}

// The reader stops without a word; the tool knows the size it saw.
void note_an_early_end(const Source &file, WalkEnd &end)
{
	const FileFacts &before = file.facts();
	if (end.stopped || before.kind != FileKind::regular ||
	    end.records >= before.length() / layout::record_bytes)
		return;
	end.ended_early = true;
	end.size_now = file.size_now();
}

} // namespace

WalkEnd walk_records_of(const Source &file, const RecordVisits &visits)
{
	WalkEnd end;
	const FileFacts &facts = file.facts();
	if (facts.kind == FileKind::regular &&
	    has_holes(file.descriptor(), facts.start, facts.size))
		walk_over_holes(file, visits, end);
	else if (point_reader_at(file))
		walk_with_the_reader(visits, end);
	else
		walk_by_the_rules(file, visits, end);
	if (end.read_error == 0 && end.left_over == 0)
		note_an_early_end(file, end);
	return end;
}

} // namespace loginrec
