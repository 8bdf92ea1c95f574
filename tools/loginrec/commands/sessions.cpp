// sessions: the login history paired into sessions, the newest login
// first, read from the end of the file so that each session is whole
// when its login is met and memory does not grow with the file.  Oldest first
// spools the same sessions and takes them back.
#include "commands/sessions.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/output.hpp"
#include "base/spool.hpp"
#include "cli/history_reading.hpp"
#include "input/history.hpp"
#include "text/notes.hpp"
#include "text/session_text.hpp"

namespace loginrec {
namespace {

// Prints sessions up to the run's limit.
class Shown {
public:
	Shown(const SessionsRun &run, Output &out)
	    : limit_(run.limit), out_(out),
	      printer_(session_printer(run.reading.print, out))
	{}

	// Once the first history is open, so that a history that cannot be
	// opened leaves no header.
	void begin()
	{
		if (!std::exchange(begun_, true))
			printer_->begin();
	}
	void from_machine(const std::string &name)
	{
		printer_->from_machine(name);
	}
	bool full() const
	{
		return out_.failed() || (limit_ && count_ >= *limit_);
	}
	void session(const Session &s)
	{
		printer_->item(s);
		count_++;
	}
	void end()
	{
		begin();
		printer_->end();
	}

private:
	std::optional<std::size_t> limit_;
	Output &out_;
	std::unique_ptr<Printer<Session>> printer_;
	std::size_t count_ = 0;
	bool begun_ = false;
};

const ReadingHelp sessions_help = {"One JSON object per session", "sessions",
    "Only sessions that last until TIME or later",
    "Only sessions that began by TIME",
    "History files, oldest first, or - for standard input"};

struct SessionsArguments {
	ReadingArguments reading;
	EndFilter ends;
	// Kept as text until resolved, because reading it needs the time settings that resolve_reading
	// works out.
	std::optional<std::string> present;
	bool reverse = false, no_system = false, system = false;
	std::optional<std::size_t> limit;
};

SessionsRun resolved(const SessionsArguments &given, const CLI::App &command)
{
	if (given.system && given.no_system)
		refuse_usage("--no-system cannot be given with --system");
	SessionsRun run;
	run.reading = resolve_reading(given.reading, command, history_path);
	if (given.present)
		run.filter.present = resolve_time("-p,--present",
		    *given.present, run.reading.print.time, Bound::upper);
	using Rows = SessionFilter::SystemRows;
	// Both flags at once were refused above, so the order of these tests does not matter.
	run.filter.system = given.system ? Rows::alone
	    : given.no_system            ? Rows::left_out
	                                 : Rows::shown;
	run.filter.ends = given.ends;
	run.reverse = given.reverse;
	run.limit = given.limit;
	return run;
}

// Those that follow the shared options.
void add_following_options(CLI::App &command, SessionsArguments &given)
{
	add_seconds_option(command, given.reading);
	add_time_option(command, "-p,--present", given.present,
	    "Only sessions open at TIME");
	add_count_option(command, "-n,--limit", given.limit,
	    "Only the first N sessions of the output");
	add_flag(command, "--no-system", given.no_system,
	    "Leave out the system's rows: reboots, shutdowns, changes of run "
	    "level and of the clock (not with --system)");
	add_flag(command, "--system", given.system,
	    "Show only the system's rows (not with --no-system)");
	add_end_filter(command, given.ends,
	    "Only sessions and boots that ended END: logout, gone, crash or "
	    "down; or open, or running (again for any of several)");
}

Run add_sessions(CLI::App &command)
{
	describe(command,
	    std::string("Pair the records of a login history into sessions, "
	                "from its end back (default FILE: ") +
	        history_path + ")");
	auto given = std::make_shared<SessionsArguments>();
	auto run = std::make_shared<SessionsRun>();
	add_reading_command(command, given->reading, sessions_help,
	    {.shaping =
	            [&command, given] {
		            add_flag(command, "--reverse", given->reverse,
		                "Oldest login first");
	            },
	        .following =
	            [&command, given] {
		            add_following_options(command, *given);
	            }});
	once_parsed(command,
	    [&command, given, run] { *run = resolved(*given, command); });
	return [run] { return sessions(*run); };
}

} // namespace

namespace {

// One machine's sessions shown, newest or oldest first; the notes of
// its whole history, however little of it -n shows.
Notes show_sessions_of(
    const SessionsRun &run, const Machine &machine, Shown &shown)
{
	const Reading &reading = run.reading;
	History history =
	    open_history(reading, machine, "to show a user's sessions");
	shown.begin();
	shown.from_machine(machine.name);
	HistorySessions history_sessions(history);
	std::optional<Spool> spool;
	if (run.reverse)
		spool.emplace();
	while (!shown.full() && history_sessions.next() != nullptr) {
		const std::optional<Session> &s = history_sessions.session();
		if (!s ||
		    !shown_by(*s, run.filter, reading.fields, reading.window))
			continue;
		if (spool)
			put_session(*spool, *s);
		else
			shown.session(*s);
	}
	if (spool) {
		spool->finish();
		for (std::optional<Session> s;
		     !shown.full() && (s = take_back_session(*spool));)
			shown.session(*s);
	}
	while (history.previous() != nullptr) {
	}
	return history.odd_notes(reading.window);
}

} // namespace

Outcome sessions(const SessionsRun &run)
{
	Output out(STDOUT_FILENO);
	Shown shown(run, out);
	const std::vector<Machine> &machines = run.reading.machines;
	std::vector<std::pair<const Machine *, Notes>> notes;
	std::transform(machines.begin(), machines.end(),
	    std::back_inserter(notes), [&](const Machine &machine) {
		    return std::pair(
		        &machine, show_sessions_of(run, machine, shown));
	    });
	shown.end();
	finish_standard_output(out);
	for (const auto &[machine, n] : notes)
		say(n, machine->name);
	return Outcome::ok;
}

const Command sessions_command = {"sessions", add_sessions};

} // namespace loginrec
