// usage: the sessions of the history, each clipped to the window, their
// seconds summed per key.  Only the table of keys is held, bounded.
#include "commands/usage.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <map>
#include <string_view>
#include <unistd.h>

#include "text/escape.hpp"
#include "base/io.hpp"
#include "text/session_text.hpp"
#include "text/table.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;
using By = UsageOptions::By;

// Seconds summed, or none once the sum does not fit in 64 bits (hostile
// or corrupt times): a clamped number would read as exact.
struct Tally {
	std::optional<std::int64_t> seconds = 0;
	std::int64_t sessions = 0;

	void add(std::optional<std::int64_t> more)
	{
		if (seconds && more &&
		    !__builtin_add_overflow(*seconds, *more, &*seconds))
			return;
		seconds.reset();
	}
	// For the bars: an overflow is the most there is.
	std::int64_t shown() const { return seconds.value_or(INT64_MAX); }
};

class Tallies {
public:
	explicit Tallies(const UsageOptions &options)
	    : options_(options),
	      zone_(options.table.local ? Zone::local : Zone::utc)
	{}

	// A session from start to end, of the record s names; false when
	// none of it lies in the window.
	bool add(const Session &s, std::int64_t start, std::int64_t end)
	{
		start = std::max(start, options_.since.value_or(INT64_MIN));
		end = std::min(end, options_.until.value_or(INT64_MAX));
		if (end <= start)
			return false;
		all_.add(span(start, end));
		all_.sessions++;
		const char *record =
		    reinterpret_cast<const char *>(s.record.data());
		if (options_.by != By::day) {
			count(key_field(record), start, end);
			return true;
		}
		// A session that spans midnight counts on each of its days.
		while (start < end) {
			std::int64_t next = next_day_start(start, zone_);
			std::int64_t piece_end = std::min(end, next);
			count(day_name(start, zone_), start, piece_end);
			start = piece_end;
		}
		return true;
	}

	const std::map<std::string, Tally, std::less<>> &keys() const
	{
		return keys_;
	}
	// Every session counted once, however many keys it counts under.
	const Tally &all() const { return all_; }

private:
	std::string_view key_field(const char *record) const
	{
		const layout::Field &f = options_.by == By::line ? layout::line
		    : options_.by == By::host                    ? layout::host
		                                                 : layout::name;
		return recordio::field_view(record, f);
	}

	void count(std::string_view key, std::int64_t start, std::int64_t end)
	{
		auto it = keys_.find(key);
		if (it == keys_.end()) {
			if (keys_.size() >= most_usage_keys)
				fail_input("more than " +
				    std::to_string(most_usage_keys) +
				    " keys to sum up; narrow the window or the "
				    "filters");
			it = keys_.emplace(std::string(key), Tally{}).first;
		}
		it->second.add(span(start, end));
		it->second.sessions++;
	}

	static std::optional<std::int64_t> span(std::int64_t start, std::int64_t end)
	{
		std::int64_t seconds = 0;
		if (__builtin_sub_overflow(end, start, &seconds))
			return std::nullopt;
		return seconds;
	}

	const UsageOptions &options_;
	Zone zone_;
	std::map<std::string, Tally, std::less<>> keys_;
	Tally all_;
};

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

std::size_t digits(std::int64_t n)
{
	char text[24];
	return static_cast<std::size_t>(put_number(text, n) - text);
}

void print_table(const UsageOptions &options,
    const std::vector<std::pair<std::string, Tally>> &rows, const Tally &all,
    Output &out)
{
	if (!options.table.no_header)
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
		end = t.seconds ? put_number(end, *t.seconds) : put(end, "null");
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
	add_table_flags(*cmd, options.table);
	add_layout_check(*cmd, options.no_layout_check);
	add_byte_order(*cmd, options.order);
	static const std::map<std::string, By> keys = {{"user", By::user},
	    {"day", By::day}, {"line", By::line}, {"host", By::host}};
	cmd->add_option_function<std::string>(
	       "--by",
	       [&options](const std::string &k) { options.by = keys.at(k); },
	       "What to sum per: user (the default), day, line or host")
	    ->check(CLI::IsMember(keys))
	    ->option_text("user|day|line|host");
	add_field_filters(*cmd, options.fields, "sessions");
	const bool &local = options.table.local;
	add_time_option(*cmd, "-s,--since", options.since,
	    "Count only from TIME on", local, Bound::lower);
	add_time_option(*cmd, "-t,--until", options.until,
	    "Count only up to TIME (open sessions: up to it)", local, Bound::upper);
	refuse_inverted_window(*cmd, options.since, options.until, local);
	add_files(*cmd, "FILE", options.files,
	    "History files, oldest first, or - for standard input");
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
			    " before " + (backwards == 1 ? "it begins is" : "they begin are") +
			    " not counted: sessions shows " +
			    (backwards == 1 ? "it" : "them"));
		if (open > 0)
			complain(counted(open, "open session is", "open sessions are") +
			    " counted up to " + shown_time(options, newest) +
			    ", the time of the newest record: --until now counts "
			    "up to now");
	}

	static std::string shown_time(const UsageOptions &options, std::int64_t t)
	{
		char text[longest_local_time];
		char *end = options.table.local ? put_local_time(text, t)
		                                : put_time(text, t);
		return {text, end};
	}
};

// Whether [a, b] or [b, a] meets the window.
bool meets_window(const UsageOptions &options, std::int64_t a, std::int64_t b)
{
	return std::min(a, b) <= options.until.value_or(INT64_MAX) &&
	    std::max(a, b) >= options.since.value_or(INT64_MIN);
}

} // namespace

Outcome usage(const UsageOptions &options)
{
	History history(options.files, options.no_layout_check, options.order);
	HistorySessions walk(history);
	Tallies tallies(options);
	std::optional<std::int64_t> newest;
	Untold untold;
	while (walk.next() != nullptr) {
		if (!newest)
			newest = walk.time();
		const std::optional<Session> &s = walk.session();
		if (!s || s->system || s->event ||
		    !options.fields.matches(
		        reinterpret_cast<const char *>(s->record.data())))
			continue;
		if (s->ended() && s->end_time < s->login) {
			untold.backwards += meets_window(options, s->login, s->end_time);
			continue;
		}
		// Open to the window's end, or to the newest record's time.
		bool open = s->end == End::open;
		std::int64_t end =
		    open ? options.until.value_or(*newest) : s->end_time;
		if (tallies.add(*s, s->login, end) && open && !options.until)
			untold.open++;
	}
	untold.newest = newest.value_or(0);

	std::vector<std::pair<std::string, Tally>> rows(
	    tallies.keys().begin(), tallies.keys().end());
	if (options.by != By::day)
		std::stable_sort(
		    rows.begin(), rows.end(), [](const auto &a, const auto &b) {
			    return a.second.shown() > b.second.shown();
		    });
	Output out(STDOUT_FILENO);
	if (options.json)
		print_json(rows, out);
	else
		print_table(options, rows, tallies.all(), out);
	if (!out.finish())
		fail_system("standard output", out.error());
	untold.say(options);
	return Outcome::ok;
}

} // namespace loginrec
