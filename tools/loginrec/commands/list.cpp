// list: every record of each file the reader accepts, filtered and
// printed as it is read.
#include "commands/list.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <utmp.h>

#include "base/output.hpp"
#include "base/temporary_space.hpp"
#include "input/blocks.hpp"
#include "input/byte_order.hpp"
#include "input/reader.hpp"
#include "input/source.hpp"
#include "text/messages.hpp"
#include "text/notes.hpp"
#include "text/record_printer.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// The records of one file as the run shows them, in the file's byte
// order.
class Listing {
public:
	Listing(const ListRun &run, recordio::ByteOrder order,
	    Printer<RecordItem> &printer, Output &out)
	    : selection_(run.selection), order_(order), printer_(printer),
	      out_(out)
	{}

	void record(const char *bytes)
	{
		count_++;
		std::int64_t time = recordio::record_time(bytes, order_);
		if (selection_.shows(bytes, time))
			printer_.item({bytes, time});
	}

	// A run of free slots in a hole of the file: each is listed where
	// one would be, so a hole costs nothing unless it is shown.
	bool free_slots(std::int64_t count)
	{
		count_ += count;
		bool shown = selection_.shows_zero_record();
		static constexpr char zeros[layout::record_size] = {};
		for (; shown && count > 0 && !failed(); count--)
			printer_.item({zeros, 0});
		return !failed();
	}

	bool failed() const { return out_.failed(); }
	std::int64_t count() const { return count_; }

private:
	const RecordSelection &selection_;
	recordio::ByteOrder order_;
	Printer<RecordItem> &printer_;
	Output &out_;
	std::int64_t count_ = 0;
};

// A regular file with holes is read by the tool itself, which steps
// over them, instead of the reader, which reads every zero byte.
void walk_over_holes(const Source &file, Listing &listing)
{
	walk_records(
	    file.descriptor(), file.facts().start, file.facts().size,
	    file.name(),
	    [&](const char *r) {
		    listing.record(r);
		    return !listing.failed();
	    },
	    [&](std::int64_t slots) { return listing.free_slots(slots); });
}

void walk_with_the_reader(Listing &listing)
{
	while (!listing.failed()) {
		const struct utmp *u = getutent();
		if (u == nullptr)
			break;
		listing.record(reinterpret_cast<const char *>(u));
	}
	endutent();
}

// A stream, or a file the reader cannot be handed, by the reader's
// rules.
void walk_by_the_rules(const Source &file, Listing &listing, Output &out)
{
	RecordsForward records(file.descriptor());
	while (!listing.failed()) {
		const char *r = records.next();
		if (r == nullptr)
			break;
		listing.record(r);
	}
	if (records.error() != 0)
		fail_file(file.name(),
		    "read error after record " +
		        std::to_string(listing.count()) + ": " +
		        std::strerror(records.error()));
	if (records.left_over() != 0 && !listing.failed()) {
		finish_standard_output(out);
		fail_file(file.name(),
		    counted(static_cast<std::int64_t>(records.left_over()),
		        "byte", "bytes") +
		        " at the end make no whole record; " +
		        counted(listing.count(), "record", "records") +
		        " listed");
	}
}

void walk(const Source &file, Listing &listing, Output &out)
{
	const FileFacts &facts = file.facts();
	if (facts.kind == FileKind::regular &&
	    has_holes(file.descriptor(), facts.start, facts.size))
		walk_over_holes(file, listing);
	else if (point_reader_at(file))
		walk_with_the_reader(listing);
	else
		walk_by_the_rules(file, listing, out);
}

// The reader stops without a word; the tool knows the size it saw.
void explain_early_stop(const Source &file, std::int64_t count)
{
	const FileFacts &before = file.facts();
	if (before.kind != FileKind::regular ||
	    count >= before.length() / layout::record_bytes)
		return;
	std::optional<std::int64_t> now = file.size_now();
	if (now && *now < before.size)
		fail_file(file.name(),
		    "the file shrank while it was read; " +
		        counted(count, "record", "records") + " listed");
	fail_file(
	    file.name(), "read error after record " + std::to_string(count));
}

// Lists one file's records, under the header the first file that can be
// read begins with; a failure stops the listing, with the rest of the
// files unread.
void list_file(const std::string &path, const ListRun &run,
    Printer<RecordItem> &printer, bool &begun, Output &out)
{
	check_reader_name(path);
	Source file(path);
	// One file's copy is held at a time, and gone before the next: each
	// has the whole budget.
	bound_temporary_space(run.reading.limits.max_copy);
	// A compressed file is read as it lies, decompressed first.
	if (run.reading.layout_check && file.decompressible())
		file = Source::decompressed(
		    file, run.reading.limits.decoder_memory);
	if (auto why = refusal(file, Use::records, run.reading.layout_check))
		fail_file(file.name(),
		    why->told(run.reading.line.reading({path}, 0)));
	OrderRead read = order_to_read(file, run.reading.order);
	if (read.note)
		say({*read.note});
	if (!begun)
		printer.begin();
	begun = true;
	Listing listing(run, read.order, printer, out);
	walk(file, listing, out);
	if (!listing.failed())
		explain_early_stop(file, listing.count());
}

const ReadingHelp list_help = {"One JSON object per record", "records",
    "Only records from TIME on", "Only records up to TIME",
    "Record files, listed in turn, or - for standard input"};

Run add_list(CLI::App &command)
{
	describe(
	    command, "Print the records of FILE (default: " _PATH_UTMP ")");
	auto given = std::make_shared<ReadingArguments>();
	auto all = std::make_shared<bool>(false);
	auto run = std::make_shared<ListRun>();
	add_output_options(command, *given, list_help);
	add_flag(command, "--all", *all, "Show free slots (empty name) too");
	add_reading_options(command, *given, list_help);
	add_copy_limits(command, given->limits);
	add_reading_files(command, *given, list_help);
	once_parsed(command, [&command, given, all, run] {
		run->reading = resolve_reading(*given, command, _PATH_UTMP);
		// Programs are given every record, free slots too.
		run->selection = {run->reading.fields, run->reading.window,
		    *all || for_programs(run->reading.print)};
	});
	return [run] { return list(*run); };
}

} // namespace

Outcome list(const ListRun &run)
{
	Output out(STDOUT_FILENO);
	std::unique_ptr<Printer<RecordItem>> printer =
	    record_printer(run.reading.print, out);
	bool begun = false;
	for (const std::string &path : run.reading.files) {
		try {
			list_file(path, run, *printer, begun, out);
		} catch (const Failure &) {
			// What was listed before the failure is shown first.
			(void)out.finish();
			throw;
		}
		if (out.failed())
			break;
	}
	printer->end();
	finish_standard_output(out);
	return Outcome::ok;
}

const Command list_command = {"list", add_list};

} // namespace loginrec
