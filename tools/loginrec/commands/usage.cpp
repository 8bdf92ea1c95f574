// usage: the sessions of the history, each clipped to the window, their
// seconds summed per key.  Only the table of keys is held, bounded.
#include "commands/usage.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <map>
#include <string_view>
#include <unistd.h>

#include "text/messages.hpp"
#include "base/output.hpp"
#include "input/history.hpp"
#include "rules/totals.hpp"
#include "text/duration.hpp"
#include "text/escape.hpp"
#include "text/table.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

using By = TotalKey;

const char *key_header(By by)
{
	switch (by) {
	case By::day:
		return "DAY";
	case By::line:
		return "LINE";
	case By::host:
		return "HOST";
	case By::user:
		break;
	}
	return "USER";
}

constexpr std::size_t key_width = 18, total_width = 12, bar_width = 40;

// How a key is shown in the table: a local login's host is "(local)".
std::string_view shown_key(const UsageOptions &options, std::string_view key)
{
	return options.by == By::host && key.empty() ? "(local)" : key;
}

constexpr Choice<TotalKey> total_keys[] = {{"user", TotalKey::user},
    {"day", TotalKey::day}, {"line", TotalKey::line}, {"host", TotalKey::host}};

const ReadingHelp help = {"sessions", "Count only from TIME on",
    "Count only up to TIME (open sessions: up to it)",
    "History files, oldest first, or - for standard input"};

std::size_t digits(std::int64_t n)
{
	char text[24];
	return static_cast<std::size_t>(put_number(text, n) - text);
}

void print_table(const UsageOptions &options,
    const std::vector<std::pair<std::string, Tally>> &rows, const Tally &all,
    Output &out)
{
	if (!options.reading.table.no_header)
		out.append(std::string(key_header(options.by)) +
		    std::string(
		        key_width - std::string(key_header(options.by)).size(),
		        ' ') +
		    "TOTAL       SESSIONS\n");
	std::int64_t busiest = 0;
	std::size_t count_width = 0; // so that every bar starts in one column
	for (const auto &[key, t] : rows) {
		busiest = std::max(busiest, t.shown());
		count_width = std::max(count_width, digits(t.sessions));
	}
	auto row = [&](std::string_view key, const Tally &t, bool bar) {
		char *start = out.room(4 * 256 + 128);
		char *end =
		    pad(start, put_cell_escaped(start, key), key_width - 2);
		char *total = end;
		end = pad(total,
		    t.seconds ? put_duration(total, *t.seconds)
		              : put(total, "overflow"),
		    total_width - 2);
		char *count = end;
		end = put_number(end, t.sessions);
		if (bar && busiest > 0) {
			end = std::fill_n(end,
			    count_width - static_cast<std::size_t>(end - count),
			    ' ');
			auto n = static_cast<std::size_t>(
			    static_cast<long double>(t.shown()) * bar_width /
			    busiest);
			end = put(end, "  ");
			end = std::fill_n(
			    end, std::max<std::size_t>(n, t.shown() > 0), '#');
		}
		*end++ = '\n';
		out.wrote(end);
	};
	for (const auto &[key, t] : rows)
		row(shown_key(options, key), t, options.by == By::day);
	row("(all)", all, false);
}

void print_json(
    const std::vector<std::pair<std::string, Tally>> &rows, Output &out)
{
	for (const auto &[key, t] : rows) {
		char *end = put(out.room(5 * 256 + 128), "{\"key\":\"");
		end = put_json_escaped(end, key);
		end = put(end, "\",\"seconds\":");
		end =
		    t.seconds ? put_number(end, *t.seconds) : put(end, "null");
		end = put_number(put(end, ",\"sessions\":"), t.sessions);
		out.wrote(put(end, "}\n"));
	}
}

} // namespace

CLI::App *add_usage_command(CLI::App &app, UsageOptions &options)
{
	CLI::App *cmd = app.add_subcommand("usage",
	    std::string("Sum the connect time of the history's sessions per "
	                "user, day, line or host (default FILE: ") +
	        history_path + ")");
	cmd->add_flag("--json", options.json, "One JSON object per key");
	add_choice(*cmd, "--by", total_keys, options.by,
	    "What to sum per: user (the default), day, line or host");
	add_reading_options(*cmd, options.reading, help);
	add_reading_files(*cmd, options.reading, help);
	return cmd;
}

namespace {

// What the totals leave out, or count in a way a reader may not expect,
// said on the standard error once the answer is out.
struct Untold {
	std::int64_t backwards = 0; // sessions that end before they begin
	std::int64_t open = 0;      // sessions counted up to the newest record
	std::int64_t newest = 0;

	void say(const UsageOptions &options) const
	{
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
	    "usage", reading.files, reading.no_layout_check, reading.order);
	HistorySessions walk(history);
	Totals totals(options.by, reading.window,
	    reading.table.local ? Zone::local : Zone::utc);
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
		if (totals.add(*s, s->login, end) && open &&
		    !reading.window.until)
			untold.open++;
	}
	untold.newest = newest.value_or(0);

	std::vector<std::pair<std::string, Tally>> rows(
	    totals.keys().begin(), totals.keys().end());
	if (options.by != By::day)
		std::stable_sort(
		    rows.begin(), rows.end(), [](const auto &a, const auto &b) {
			    return a.second.shown() > b.second.shown();
		    });
	Output out(STDOUT_FILENO);
	if (options.json)
		print_json(rows, out);
	else
		print_table(options, rows, totals.all(), out);
	finish_standard_output(out);
	untold.say(options);
	return Outcome::ok;
}

} // namespace loginrec
