// usage: the sessions of the history, each clipped to the window, their
// seconds summed per key.  Only the table of keys is held, bounded.
#include "commands/usage.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>

#include "base/output.hpp"
#include "input/history.hpp"
#include "rules/total_rows.hpp"
#include "rules/totals.hpp"
#include "text/messages.hpp"
#include "text/time_text.hpp"
#include "text/totals_text.hpp"

namespace loginrec {
namespace {

constexpr Choice<TotalKey> total_keys[] = {{"user", TotalKey::user},
    {"day", TotalKey::day}, {"week", TotalKey::week},
    {"month", TotalKey::month}, {"line", TotalKey::line},
    {"host", TotalKey::host}};

const ReadingHelp help = {"sessions", "Count only from TIME on",
    "Count only up to TIME (open sessions: up to it)",
    "History files, oldest first, or - for standard input"};

// --zeros fills in the periods of the one period part of the key.
void refuse_zeros_without_one_period(const UsageOptions &options)
{
	if (!options.zeros)
		return;
	auto periods = std::count_if(options.by.begin(), options.by.end(),
	    [](TotalKey part) { return period_of(part).has_value(); });
	if (periods != 1)
		throw CLI::ValidationError("--zeros",
		    "needs one of day, week or month in --by, and only one");
}

} // namespace

CLI::App *add_usage_command(CLI::App &app, UsageOptions &options)
{
	CLI::App *cmd = app.add_subcommand("usage",
	    std::string("Sum the connect time of the history's sessions per "
	                "user, day, week, month, line or host, or per two of "
	                "them (default FILE: ") +
	        history_path + ")");
	cmd->add_flag("--json", options.json, "One JSON object per key");
	add_choice_list(*cmd, "--by", total_keys, 2, options.by,
	    "What to sum per: user (the default), day, week, month, line or "
	    "host; or two, as user,day");
	cmd->add_flag("--zeros", options.zeros,
	    "Show the days, weeks or months without a session too");
	add_count_option(*cmd, "-n,--top", options.top,
	    "Only the N largest totals (of a two-part key: its N largest "
	    "first parts)");
	cmd->add_flag("--hours", options.hours,
	    "Totals in hours to the hundredth, 20.12 (JSON keeps seconds)");
	add_reading_options(*cmd, options.reading, help);
	add_max_copy(*cmd, options.reading.max_copy);
	add_reading_files(*cmd, options.reading, help);
	cmd->parse_complete_callback(
	    [&options] { refuse_zeros_without_one_period(options); });
	return cmd;
}

namespace {

// What the totals leave out, or count in a way a reader may not expect,
// said on the standard error once the answer is out.
struct Untold {
	std::int64_t backwards = 0; // sessions that end before they begin
	std::int64_t open = 0;      // sessions counted up to the newest record
	// Open sessions that begin at or after the newest record, as where
	// the clock was set back since, and so count nothing; how many of
	// them begin after it.
	std::int64_t open_too_late = 0, open_after = 0;
	std::int64_t newest = 0;
	std::size_t left_out = 0; // keys or groups not shown, in (all)

	void say(const UsageOptions &options) const
	{
		if (left_out > 0) {
			std::string other =
			    std::string("other ") + part_name(options.by[0]);
			std::string others = other + "s";
			complain("(all) also counts " +
			    counted(static_cast<std::int64_t>(left_out),
			        other.c_str(), others.c_str()) +
			    ", not shown");
		}
		if (backwards > 0)
			complain(counted(backwards, "session that ends",
			             "sessions that end") +
			    " before " +
			    (backwards == 1 ? "it begins is"
			                    : "they begin are") +
			    " not counted: sessions shows " +
			    (backwards == 1 ? "it" : "them"));
		if (open > 0)
			complain(counted(open, "open session is",
			             "open sessions are") +
			    " counted up to " + shown_time(options, newest) +
			    ", the time of the newest record: --until now "
			    "counts "
			    "up to now");
		if (open_too_late > 0)
			complain(counted(open_too_late, "open session begins",
			             "open sessions begin") +
			    (open_after == open_too_late ? " after"
			                                 : " at or after") +
			    " the newest record and count" +
			    (open_too_late == 1 ? "s" : "") +
			    " nothing: --until now counts " +
			    (open_too_late == 1 ? "it" : "them"));
	}

	static std::string shown_time(
	    const UsageOptions &options, std::int64_t t)
	{
		char text[longest_local_time];
		char *end = options.reading.table.local
		    ? put_local_time(text, t)
		    : put_time(text, t);
		return {text, end};
	}
};

// Whether [a, b] or [b, a] meets the window.
bool meets_window(const Window &window, std::int64_t a, std::int64_t b)
{
	return std::min(a, b) <= window.until.value_or(INT64_MAX) &&
	    std::max(a, b) >= window.since.value_or(INT64_MIN);
}

} // namespace

Outcome usage(const UsageOptions &options)
{
	const ReadingOptions &reading = options.reading;
	History history(
	    "usage", reading.files, reading.no_layout_check, reading.order,
	    reading.max_copy);
	HistorySessions walk(history);
	const Zone zone = reading.table.local ? Zone::local : Zone::utc;
	Totals totals(options.by, reading.window, zone);
	std::optional<std::int64_t> newest;
	Untold untold;
	while (walk.next() != nullptr) {
		if (!newest)
			newest = walk.time();
		const std::optional<Session> &s = walk.session();
		if (!s || s->system || s->event ||
		    !reading.fields.matches(record_of(*s)))
			continue;
		if (s->ended() && s->end_time < s->login) {
			untold.backwards +=
			    meets_window(reading.window, s->login, s->end_time);
			continue;
		}
		// Open to the window's end, or to the newest record's time.
		bool open = s->end == End::open;
		std::int64_t end =
		    open ? reading.window.until.value_or(*newest) : s->end_time;
		bool counted = totals.add(*s, s->login, end);
		if (open && !reading.window.until && counted)
			untold.open++;
		else if (open && !reading.window.until && s->login >= end) {
			untold.open_too_late++;
			untold.open_after += s->login > end;
		}
	}
	untold.newest = newest.value_or(0);

	TotalAnswer answer = arrange(totals,
	    {options.by, options.zeros, options.top, reading.window, zone});
	untold.left_out = answer.left_out;
	Output out(STDOUT_FILENO);
	print_totals(answer, totals.all(),
	    {options.by, options.json, options.hours, reading.table.no_header},
	    out);
	finish_standard_output(out);
	untold.say(options);
	return Outcome::ok;
}

} // namespace loginrec
