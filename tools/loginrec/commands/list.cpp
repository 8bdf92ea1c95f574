// list: the records the reader hands out, as a table or as JSON lines.
#include "commands/list.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

#include <utmp.h>

#include "text/messages.hpp"
#include "base/output.hpp"
#include "input/blocks.hpp"
#include "input/byte_order.hpp"
#include "input/reader.hpp"
#include "input/source.hpp"
#include "text/record_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

class Lister {
public:
	explicit Lister(const ListOptions &options)
	    : options_(options), out_(STDOUT_FILENO)
	{}

	// The byte order of the file whose records come next.
	void read_in(recordio::ByteOrder order) { order_ = order; }

	// Once, before the first file's records, when it is known to be
	// one that can be listed.
	void header()
	{
		if (std::exchange(headed_, true))
			return;
		if (!options_.json && !options_.reading.table.no_header)
			out_.append(
			    "LINE      NAME      HOST              TIME\n");
	}

	void record(const char *bytes)
	{
		std::int64_t time = recordio::record_time(bytes, order_);
		if (!options_.reading.fields.matches(bytes) ||
		    !options_.reading.window.holds(time))
			return;
		put(bytes, time);
	}

	// A run of free slots, as a hole of the file holds: each is listed
	// where one would be, so a hole costs nothing unless it is shown.
	bool free_slots(std::int64_t count)
	{
		static constexpr char zeros[layout::record_size] = {};
		bool shown = options_.reading.fields.matches(zeros) &&
		    options_.reading.window.holds(0) &&
		    (options_.json || options_.all);
		for (; shown && count > 0 && !failed(); count--)
			put(zeros, 0);
		return !failed();
	}

	Output &out() { return out_; }
	bool failed() const { return out_.failed(); }

private:
	void put(const char *bytes, std::int64_t time)
	{
		if (options_.json)
			out_.wrote(put_record_json(
			    out_.room(longest_json_line), bytes, time));
		else if (options_.all ||
		    !recordio::field_view(bytes, layout::name).empty())
			out_.wrote(put_record_row(out_.room(longest_row), bytes,
			    time, options_.reading.table.local));
	}

	const ListOptions &options_;
	recordio::ByteOrder order_ = recordio::ByteOrder::native;
	Output out_;
	bool headed_ = false;
};

// What stops a file from being listed, before anything is read: a name
// the reader refuses, other content, a kind that could not be walked to
// an end (a device, a directory, a socket), a size the reader refuses.
void refuse_unlistable(const Source &file, bool no_layout_check)
{
	const Verdict &verdict = file.verdict();
	if (verdict.other && !no_layout_check)
		fail_file(file.name(), verdict.other->told(ShellCommand("loginrec list -")));
	refuse_unreadable_kind(file);
	if (verdict.size_refusal)
		fail_file(file.name(), *verdict.size_refusal);
}

// The records of a regular file with holes, read by the tool itself so
// that it steps over them, instead of the reader's reading every zero
// byte of them; the count of records handed.
std::int64_t walk_over_holes(const Source &file, Lister &lister)
{
	std::int64_t count = 0;
	walk_records(
	    file.descriptor(), file.facts().start, file.facts().size,
	    file.name(),
	    [&](const char *r) {
		    count++;
		    lister.record(r);
		    return !lister.failed();
	    },
	    [&](std::int64_t slots) {
		    count += slots;
		    return lister.free_slots(slots);
	    });
	return count;
}

// Hands every record to the lister, from the reader where it has the
// file, else from the descriptor by the reader's rules; the count of
// records handed.
std::int64_t walk(const Source &file, Lister &lister)
{
	const FileFacts &facts = file.facts();
	if (facts.kind == FileKind::regular &&
	    has_holes(file.descriptor(), facts.start, facts.size))
		return walk_over_holes(file, lister);
	std::int64_t count = 0;
	if (point_reader_at(file)) {
		while (!lister.failed()) {
			const struct utmp *u = getutent();
			if (u == nullptr)
				break;
			count++;
			lister.record(reinterpret_cast<const char *>(u));
		}
		endutent();
		return count;
	}
	RecordsForward records(file.descriptor());
	while (!lister.failed()) {
		const char *r = records.next();
		if (r == nullptr)
			break;
		count++;
		lister.record(r);
	}
	if (records.error() != 0)
		fail_file(file.name(),
		    "read error after record " + std::to_string(count) + ": " +
		        std::strerror(records.error()));
	if (records.left_over() != 0 && !lister.failed()) {
		finish_standard_output(lister.out());
		fail_file(file.name(),
		    counted(static_cast<std::int64_t>(records.left_over()),
		        "byte", "bytes") +
		        " at the end make no whole record; " +
		        counted(count, "record", "records") + " listed");
	}
	return count;
}

// The reader stops without a word; the tool knows the size it saw.
void explain_early_stop(const Source &file, std::int64_t count)
{
	const FileFacts &before = file.facts();
	if (before.kind != FileKind::regular)
		return;
	if (count >= before.length() / static_cast<std::int64_t>(layout::record_size))
		return;
	std::optional<std::int64_t> now = file.size_now();
	if (now && *now < before.size)
		fail_file(file.name(),
		    "the file shrank while it was read; " +
		        counted(count, "record", "records") + " listed");
	fail_file(
	    file.name(), "read error after record " + std::to_string(count));
}

// Lists one file's records; a failure stops the listing, with the rest
// of the files unread.
void list_file(
    const std::string &path, const ListOptions &options, Lister &lister)
{
	check_reader_name(path);
	Source file(path);
	refuse_unlistable(file, options.reading.no_layout_check);
	lister.header();
	lister.read_in(order_to_read(file, options.reading.order));
	std::int64_t count = walk(file, lister);
	if (!lister.failed())
		explain_early_stop(file, count);
}

const ReadingHelp help = {"records", "Only records from TIME on",
    "Only records up to TIME",
    "Record files, listed in turn, or - for standard input"};

} // namespace

CLI::App *add_list_command(CLI::App &app, ListOptions &options)
{
	CLI::App *cmd = app.add_subcommand(
	    "list", "Print the records of FILE (default: " _PATH_UTMP ")");
	cmd->add_flag("--json", options.json, "One JSON object per record");
	cmd->add_flag("--all", options.all, "Show free slots (empty name) too");
	add_reading_options(*cmd, options.reading, help);
	add_reading_files(*cmd, options.reading, help);
	return cmd;
}

Outcome list(const ListOptions &options)
{
	std::vector<std::string> files = options.reading.files;
	if (files.empty())
		files.emplace_back(_PATH_UTMP);
	Lister lister(options);
	for (const std::string &path : files) {
		try {
			list_file(path, options, lister);
		} catch (const Failure &) {
			// What was listed before the failure is shown first.
			(void)lister.out().finish();
			throw;
		}
		if (lister.failed())
			break;
	}
	finish_standard_output(lister.out());
	return Outcome::ok;
}

} // namespace loginrec
