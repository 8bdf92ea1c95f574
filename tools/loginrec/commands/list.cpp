// list: every record of each file the reader accepts, filtered and
// printed as it is read.
#include "commands/list.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <utmp.h>

#include "base/output.hpp"
#include "base/temporary_space.hpp"
#include "input/byte_order.hpp"
#include "input/reader.hpp"
#include "input/ready.hpp"
#include "input/record_walk.hpp"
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

	RecordVisits visits()
	{
		return {[this](const char *r) { return record(r); },
		    [this](std::int64_t count) { return free_slots(count); }};
	}

private:
	bool record(const char *bytes)
	{
		std::int64_t time = recordio::record_time(bytes, order_);
		if (selection_.shows(bytes, time))
			printer_.item({bytes, time});
		return !out_.failed();
	}

	// A run of free slots in a hole of the file: each is listed where
	// one would be, so a hole costs nothing unless it is shown.
	bool free_slots(std::int64_t count)
	{
		static constexpr char zeros[layout::record_size] = {};
		bool shown = selection_.shows_zero_record();
		for (; shown && count > 0 && !out_.failed(); count--)
			printer_.item({zeros, 0});
		return !out_.failed();
	}

	const RecordSelection &selection_;
	recordio::ByteOrder order_;
	Printer<RecordItem> &printer_;
	Output &out_;
};

// What list says of a walk that ended short of its file's end.
void say_how_it_ended(const Source &file, const WalkEnd &end, Output &out)
{
	std::string listed =
	    counted(end.records, "record", "records") + " listed";
	if (end.read_error != 0)
		fail_file(file.name(),
		    "read error after record " + std::to_string(end.records) +
		        ": " + std::strerror(end.read_error));
	if (end.left_over != 0) {
		finish_standard_output(out);
		fail_file(file.name(),
		    counted(end.left_over, "byte", "bytes") +
		        " at the end make no whole record; " + listed);
	}
	if (!end.ended_early)
		return;
	if (end.size_now && *end.size_now < file.facts().size)
		fail_file(file.name(),
		    "the file shrank while it was read; " + listed);
	fail_file(file.name(),
	    "read error after record " + std::to_string(end.records));
}

// Lists one file's records, under the header the first file that can be
// read begins with; a failure stops the listing, with the rest of the
// files unread.
void list_file(const std::string &path, const Machine &machine,
    const ListRun &run, Printer<RecordItem> &printer, bool &begun, Output &out)
{
	check_reader_name(path);
	Source file(path);
	// One file's copy is held at a time, and gone before the next: each
	// has the whole budget.
	bound_temporary_space(run.reading.read.limits.max_copy);
	ReadyFile ready =
	    ready_to_read(std::move(file), Use::records, run.reading.read);
	if (ready.refusal)
		fail_file(ready.source.name(),
		    ready.refusal->told(
		        run.reading.line.reading({path}, 0, machine.name)));
	say(ready.notes, machine.name);
	if (!begun)
		printer.begin();
	begun = true;
	printer.from_machine(machine.name);
	Listing listing(run, ready.order, printer, out);
	say_how_it_ended(
	    ready.source, walk_records_of(ready.source, listing.visits()), out);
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
	add_reading_command(
	    command, *given, list_help, {.shaping = [&command, all] {
		    add_flag(command, "--all", *all,
		        "Show free slots (empty name) too");
	    }});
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
	for (const Machine &machine : run.reading.machines)
		for (const std::string &path : machine.files) {
			if (out.failed())
				break;
			try {
				list_file(
				    path, machine, run, *printer, begun, out);
			} catch (const Failure &) {
				// What was listed before the failure is shown
				// first.
				(void)out.finish();
				throw;
			}
		}
	printer->end();
	finish_standard_output(out);
	return Outcome::ok;
}

const Command list_command = {"list", add_list};

} // namespace loginrec
