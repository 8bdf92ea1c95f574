// lastlog: the history read from its end, the first login of each user
// met there being their last.  One login record is held per user, the
// users bounded as usage's keys are, and printed by name as list prints
// records.
#include "commands/lastlog.hpp"

#include <cctype>
#include <ctime>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "base/output.hpp"
#include "cli/history_reading.hpp"
#include "input/history.hpp"
#include "rules/bounds.hpp"
#include "text/notes.hpp"
#include "text/record_printer.hpp"
#include "text/time_parse.hpp"

namespace loginrec {
namespace {

const ReadingHelp lastlog_help = {
    "One JSON object per user, as list --json prints "
    "the login",
    "logins", "Only logins from TIME on", "Only logins up to TIME",
    "History files, oldest first, or - for standard input"};

struct LastlogArguments {
	ReadingArguments reading;
	std::optional<std::string> before;
};

// A time, or a span alone, "90d", for that long before now: the
// accounts not used for ninety days.
std::int64_t resolve_before(const std::string &text, const TimeStyle &style)
{
	if (!text.empty() &&
	    std::isdigit(static_cast<unsigned char>(text[0]))) {
		TimeReading ago =
		    read_time("-" + text, style.zone, std::time(nullptr));
		if (ago.time)
			return *ago.time;
	}
	return resolve_time("--before", text, style, Bound::upper);
}

LastlogRun resolved(const LastlogArguments &given, const CLI::App &command)
{
	LastlogRun run;
	run.reading = resolve_reading(given.reading, command, history_path);
	if (given.before)
		run.before =
		    resolve_before(*given.before, run.reading.print.time);
	return run;
}

Run add_lastlog(CLI::App &command)
{
	describe(command,
	    std::string("Print each user's last login in the history, by "
	                "name (default FILE: ") +
	        history_path + ")");
	auto given = std::make_shared<LastlogArguments>();
	auto run = std::make_shared<LastlogRun>();
	add_reading_command(command, given->reading, lastlog_help,
	    {.shaping = [&command, given] {
		    add_time_option(command, "-b,--before", given->before,
		        "Only users whose last login came before TIME, or a "
		        "span before now, as 90d");
	    }});
	once_parsed(command,
	    [&command, given, run] { *run = resolved(*given, command); });
	return [run] { return lastlog(*run); };
}

// A user's last login: the record, and its time as read.
struct LastLogin {
	recordio::Bytes record;
	std::int64_t time;
};
using LastLogins = std::map<std::string, LastLogin, std::less<>>;

// Each user's last login in a history: the first met from its end.
LastLogins last_logins(const Reading &reading, History &history)
{
	HistorySessions walk(history);
	LastLogins last;
	while (walk.next() != nullptr) {
		const std::optional<Session> &s = walk.session();
		if (!s || !is_users_session(*s) ||
		    !reading.window.holds(s->login) ||
		    !reading.fields.matches(record_of(*s)))
			continue;
		std::string_view name =
		    recordio::field_view(record_of(*s), recordio::layout::name);
		if (last.find(name) != last.end())
			continue;
		if (last.size() >= most_usage_keys)
			fail_input(fmt::format("more than {} users; narrow the "
			                       "window or the filters",
			    most_usage_keys));
		last.emplace(std::string(name), LastLogin{s->record, s->login});
	}
	return last;
}

} // namespace

Outcome lastlog(const LastlogRun &run)
{
	const Reading &reading = run.reading;
	Output out(STDOUT_FILENO);
	std::unique_ptr<Printer<RecordItem>> printer =
	    record_printer(reading.print, out);
	std::vector<std::pair<const Machine *, Notes>> notes;
	bool begun = false;
	for (const Machine &machine : reading.machines) {
		History history = open_history(
		    reading, machine, "to show a user's last login");
		LastLogins last = last_logins(reading, history);
		if (!std::exchange(begun, true))
			printer->begin();
		printer->from_machine(machine.name);
		for (const auto &[name, login] : last)
			if (!run.before || login.time < *run.before)
				printer->item({reinterpret_cast<const char *>(
				                   login.record.data()),
				    login.time});
		notes.emplace_back(&machine, history.odd_notes(reading.window));
	}
	if (!begun)
		printer->begin();
	printer->end();
	finish_standard_output(out);
	for (const auto &[machine, n] : notes)
		say(n, machine->name);
	return Outcome::ok;
}

const Command lastlog_command = {"lastlog", add_lastlog};

} // namespace loginrec
