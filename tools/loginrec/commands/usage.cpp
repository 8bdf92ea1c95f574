// usage: the sessions of the history, each clipped to the window, their
// seconds summed per key.  Only the table of keys is held, bounded.
#include "commands/usage.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/output.hpp"
#include "cli/history_reading.hpp"
#include "input/history.hpp"
#include "rules/total_rows.hpp"
#include "rules/totals.hpp"
#include "text/messages.hpp"
#include "text/notes.hpp"
#include "text/totals_text.hpp"

namespace loginrec {
namespace {

const ReadingHelp usage_help = {"One JSON object per key", "sessions",
    "Count only from TIME on",
    "Count only up to TIME (open sessions: up to it)",
    "History files, oldest first, or - for standard input"};

struct UsageArguments {
	ReadingArguments reading;
	EndFilter ends;
	// Stands when --by is not given, so the key has at least this one part.
	std::vector<TotalKey> by = {TotalKey::user};
	bool zeros = false, hours = false;
	std::optional<std::size_t> top;
};

// --zeros fills in the periods of the one period part of the key.
UsageRun resolved(const UsageArguments &given, const CLI::App &command)
{
	auto timed = std::count_if(given.by.begin(), given.by.end(),
	    [](TotalKey part) { return in_time_order(part); });
	if (timed > 1 &&
	    std::find(given.by.begin(), given.by.end(), TotalKey::hour) !=
	        given.by.end())
		refuse_usage("--by",
		    "hour goes with user, line or host, not with day, week or "
		    "month");
	if (given.zeros && timed != 1)
		refuse_usage("--zeros",
		    "needs one of day, week, month or hour in --by, and only "
		    "one");
	bool by_machine = std::find(given.by.begin(), given.by.end(),
	                      TotalKey::machine) != given.by.end();
	if (by_machine && !given.reading.machines.by_directory &&
	    !given.reading.machines.name)
		refuse_usage("--by",
		    "machine needs the machines of a fleet: give --machines or "
		    "--machine NAME");
	UsageRun run;
	run.reading = resolve_reading(given.reading, command, history_path);
	run.key = {given.by};
	run.hours = given.hours;
	run.zeros = given.zeros;
	run.top = given.top;
	run.ends = given.ends;
	return run;
}

// Those that shape the answer, after --json and --csv; the last,
// --hours, returned.
CLI::Option *add_shaping_options(CLI::App &command, UsageArguments &given)
{
	add_choice_list(command, "--by", total_key_choices, 2, given.by,
	    "What to sum per: user (the default), day, week, month, line, "
	    "host, hour of the day or machine; or two, as user,day");
	add_flag(command, "--zeros", given.zeros,
	    "Show the days, weeks, months or hours without a session too");
	add_count_option(command, "-n,--top", given.top,
	    "Only the N largest totals (of a two-part key: its N largest "
	    "first parts)");
	return add_flag(command, "--hours", given.hours,
	    "Totals in hours to the hundredth, 20.12 (JSON and CSV keep "
	    "seconds)");
}

Run add_usage(CLI::App &command)
{
	describe(command,
	    std::string("Sum the connect time of the history's sessions per "
	                "user, day, week, month, line or host, or per two of "
	                "them (default FILE: ") +
	        history_path + ")");
	auto given = std::make_shared<UsageArguments>();
	auto run = std::make_shared<UsageRun>();
	CLI::Option *hours = nullptr;
	add_reading_command(command, given->reading, usage_help,
	    {.shaping = [&] { hours = add_shaping_options(command, *given); },
	        .following =
	            [&] {
		            exclude_each_other(
		                add_seconds_option(command, given->reading),
		                hours);
		            add_end_filter(command, given->ends,
		                "Count only sessions that ended END: logout, "
		                "gone, crash or down; or open (again for any "
		                "of "
		                "several)");
	            }});
	once_parsed(command,
	    [&command, given, run] { *run = resolved(*given, command); });
	return [run] { return usage(*run); };
}

} // namespace

namespace {

// The sessions of one machine's history added to the totals, and what
// the notes say of them.
void count_sessions(
    const UsageRun &run, History &history, Totals &totals, UsageNotes &notes)
{
	const Reading &reading = run.reading;
	HistorySessions walk(history);
	std::optional<std::int64_t> newest;
	while (walk.next() != nullptr) {
		if (!newest)
			newest = walk.time();
		const std::optional<Session> &s = walk.session();
		if (!s || !is_users_session(*s) || !run.ends.matches(*s) ||
		    !reading.fields.matches(record_of(*s)))
			continue;
		if (s->ended() && s->end_time < s->login) {
			notes.backwards +=
			    reading.window.overlaps(s->login, s->end_time);
			continue;
		}
		// Open to the window's end, or to the newest record's time.
		std::int64_t end =
		    s->open() ? reading.window.to(*newest) : s->end_time;
		bool in_window = totals.add(*s, s->login, end);
		if (!s->open() || reading.window.until)
			continue;
		if (in_window)
			notes.open++;
		else if (s->login >= end) {
			notes.open_too_late++;
			notes.open_after += s->login > end;
		}
	}
	notes.newest = std::max(notes.newest, newest.value_or(0));
}

} // namespace

Outcome usage(const UsageRun &run)
{
	const Reading &reading = run.reading;
	const Zone zone = reading.print.time.zone;
	Totals totals(run.key, reading.window, zone);
	UsageNotes notes;
	notes.newest_of_each = reading.machines.size() > 1;
	std::vector<std::pair<const Machine *, Notes>> odd;
	for (const Machine &machine : reading.machines) {
		History history =
		    open_history(reading, machine, "to count a user's time");
		totals.from_machine(machine.name);
		count_sessions(run, history, totals, notes);
		odd.emplace_back(&machine, history.odd_notes(reading.window));
	}
	TotalAnswer answer = arrange(
	    totals, {run.key, run.zeros, run.top, reading.window, zone});
	notes.left_out = answer.left_out;
	Output out(STDOUT_FILENO);
	const TotalsFormat format{
	    run.key, run.hours, run.reading.print.seconds};
	print_totals(answer, totals.all(), reading.print, format, out);
	finish_standard_output(out);
	for (const std::string &line : notes.worded(format, reading.print.time))
		complain(line);
	for (const auto &[machine, n] : odd)
		say(n, machine->name);
	return Outcome::ok;
}

const Command usage_command = {"usage", add_usage};

} // namespace loginrec
