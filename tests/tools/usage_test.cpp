// loginrec usage: connect time per key from a history with known answers,
// sessions clipped to the window, open ones counted to its end or to the
// newest record, boots and events never counted.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "json_lines.hpp"
#include "labelled.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

// Adds nothing to ToolTest but a suite name of its own. The two parameterised fixtures derive from
// it, and the single tests near the end of the file use it directly.
class Usage : public ToolTest {};

// "key=seconds/sessions" for each line of usage --json, the members of a
// two-part key "name:value", joined by a space.
std::vector<std::string> tallies(const std::string &out)
{
	// One entry for each line of output, in the order printed. The tests compare whole vectors, so
	// a key out of place, missing or extra fails as surely as a wrong sum.
	std::vector<std::string> all;
	std::istringstream in(out);
	for (std::string line; std::getline(in, line);) {
		// ordered_json keeps the members as the tool wrote them. Plain json would sort them by
		// name, and an answer to "user,day" would then read as "day:... user:...", the same as one
		// to "day,user".
		nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
		std::string key;
		// The parts of the key are whatever members are left once the two sums are passed over, so
		// this loop needs no list of the names --by can give.
		for (const auto &[name, value] : j.items()) {
			if (name == "seconds" || name == "sessions")
				continue;
			// The test is on the text gathered so far, not on the value. An empty host in a
			// two-part key still leaves "host:" behind, so the next part gets its space: "host:
			// user:alice".
			if (!key.empty())
				key += " ";
			// A one-part key comes in a member called "key" and is taken bare, so an empty host
			// gives "" and the entry reads "=200/1". A value that is not a string makes get throw,
			// which fails the test.
			key += name == "key"
			    ? value.get<std::string>()
			    : name + ":" + value.get<std::string>();
		}
		// Null is what the tool gives for a sum that does not fit 64 bits. It is tested before
		// get, which would throw on it, and kept as a word so that an expected list can name it,
		// as in "bob=null/2".
		const nlohmann::ordered_json &seconds = j["seconds"];
		// Three sessions of bob's, of 600, 1800 and 1800 seconds, come out as "bob=4200/3".
		all.push_back(key + "=" +
		    (seconds.is_null()
		            ? "null"
		            : std::to_string(seconds.get<long long>())) +
		    "/" + std::to_string(j["sessions"].get<long long>()));
	}
	return all;
}

// An aggregate filled by position: the inner braces that open each case, as in {{"by_line"}, ...},
// fill the Labelled base, then come the fields in the order declared here. Moving a field means
// moving it in every case of usage_cases.
struct UsageCase : Labelled {
	std::vector<Record> history; // oldest first
	// Placed between --json and the file name. An empty list asks for the default answer, which is
	// by user.
	std::vector<std::string> options;
	std::vector<std::string> expected; // in the output's order
	// The value of TZ for the run. It comes last so that most cases can leave it out; a case with
	// --local gives it, so that its answer does not hang on the zone of the machine.
	const char *tz = nullptr;
};

// These cases go through --json because it has the seconds whole. The table cuts a time to the
// minute unless told otherwise, and bob's 50 seconds would show there as 00:00.
class UsageSums : public Usage,
                  public testing::WithParamInterface<UsageCase> {};

// Writes the history, runs usage over it with the options of the case and compares the entries
// tallies makes of the answer. What the tool says on standard error is not compared here, only
// printed if the status is wrong; UsageTable compares it.
TEST_P(UsageSums, AreTheClippedSessionsOfEachKey)
{
	const UsageCase &c = GetParam();
	write("wtmp", c.history);
	// Set before the run and taken away straight after it, ahead of the checks, so that the zone
	// of one case does not reach the next.
	if (c.tz != nullptr)
		setenv("TZ", c.tz, 1);
	std::vector<std::string> args = {"usage", "--json"};
	args.insert(args.end(), c.options.begin(), c.options.end());
	args.push_back("wtmp");
	ToolResult r = run(args);
	unsetenv("TZ");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(tallies(r.out), c.expected);
}

// In seconds, and 64 bits wide like the times they are added to. They serve as times too: the
// epoch is a midnight in UTC, so "day" is 1970-01-02 00:00 and "8 * hour" is 08:00 on the first of
// January.
constexpr std::int64_t day = 86400, hour = 3600;

// 2026-12-21 and 22: alice half an hour on the first day, bob ten
// minutes on it and two half hours on the second.
constexpr std::int64_t monday = 1797811200, tuesday = 1797897600;
// A record here is line, name, host and time; one with an empty name ends the session open on its
// line. By user the sums are bob 4200 seconds in three sessions and alice 1800 in one; by day they
// are 2400 in two and 3600 in two. The expected answers of many cases in both tables rest on these
// numbers.
const std::vector<Record> two_users_two_days = {
    {"tty1", "alice", "", monday + 3600}, {"tty1", "", "", monday + 5400},
    {"tty2", "bob", "", monday + 7200}, {"tty2", "", "", monday + 7800},
    {"pts/0", "bob", "", tuesday}, {"pts/0", "", "", tuesday + 1800},
    {"pts/0", "bob", "", tuesday + 3600}, {"pts/0", "", "", tuesday + 5400}};

// A session counts once in each period it touches: alice's single night from 23:00 to 02:00 is
// "/1" under each of three hours. Users, hosts and lines come largest first, periods in time
// order, and with two parts each part keeps its own rule. With --top, days alone are ranked by
// size, so the second day is the one kept.
std::vector<UsageCase> usage_cases()
{
	// bob's session, 150 to 200, lies inside alice's, 100 to 300. A window from 150 to 180
	// therefore cuts alice's at both ends and bob's at one, and leaves 30 seconds of each. alice
	// has no host, which gives the empty key in the cases by host.
	const std::vector<Record> two_users = {{"tty1", "alice", "", 100},
	    {"pts/0", "bob", "h", 150}, {"pts/0", "", "", 200},
	    {"tty1", "", "", 300}};
	// alice from 23:00 to 02:00, bob from 08:30 to 09:15 (UTC).
	const std::vector<Record> night_and_morning = {
	    {"tty1", "alice", "", monday - hour},
	    {"tty1", "", "", monday + 2 * hour},
	    {"pts/0", "bob", "h", monday + 8 * hour + 1800},
	    {"pts/0", "", "", monday + 9 * hour + 900}};
	// What --zeros must show for one session from 01:00 to 02:00. It ends on the stroke of two, so
	// hour 02 gets neither time nor a session and reads "02=0/0".
	std::vector<std::string> every_hour;
	for (int h = 0; h < 24; h++) {
		// Two digits by way of three: 7 becomes "107", and dropping the first character leaves
		// "07".
		std::string name = std::to_string(100 + h).substr(1);
		every_hour.push_back(name.append(h == 1 ? "=3600/1" : "=0/0"));
	}
	// Two sets of numbers need working out. With the local clock an hour ahead of UTC, bob's 08:30
	// to 09:15 becomes 09:30 to 10:15, hence 1800 seconds under 09 and 900 under 10. In the case
	// past 64 bits, bob's first session runs from INT64_MIN / 2 to INT64_MAX / 2 + 1, which is
	// 2^63 seconds, one more than INT64_MAX. His second session, of 10 seconds, is still counted
	// while the sum stays null, and such sums sort ahead of carol's 10.
	return {
	    {{"by_hour_of_the_day_in_order"}, night_and_morning,
	        {"--by", "hour"},
	        {"00=3600/1", "01=3600/1", "08=1800/1", "09=900/1",
	            "23=3600/1"}},
	    {{"by_hour_of_the_local_clock"}, night_and_morning,
	        {"--by", "hour", "--local"},
	        {"00=3600/1", "01=3600/1", "02=3600/1", "09=1800/1",
	            "10=900/1"},
	        "CET-1CEST,M3.5.0,M10.5.0/3"},
	    {{"by_user_and_hour"}, night_and_morning, {"--by", "user,hour"},
	        {"user:alice hour:00=3600/1", "user:alice hour:01=3600/1",
	            "user:alice hour:23=3600/1", "user:bob hour:08=1800/1",
	            "user:bob hour:09=900/1"}},
	    {{"every_hour_with_zeros"},
	        {{"tty1", "alice", "", monday + hour},
	            {"tty1", "", "", monday + 2 * hour}},
	        {"--by", "hour", "--zeros"}, every_hour},
	    {{"per_user_largest_first"}, two_users, {},
	        {"alice=200/1", "bob=50/1"}},
	    {{"crash_and_down_count_up_to_the_event"},
	        {{"tty1", "alice", "", 100}, {"~", "reboot", "", 250},
	            {"tty1", "bob", "", 300}, {"~", "shutdown", "", 330}},
	        {}, {"alice=150/1", "bob=30/1"}},
	    {{"open_counts_to_the_newest_record"},
	        {{"tty1", "alice", "", 100}, {"tty2", "bob", "", 400},
	            {"tty2", "", "", 500}},
	        {}, {"alice=400/1", "bob=100/1"}},
	    {{"open_counts_to_until"},
	        {{"tty1", "alice", "", 100}, {"tty2", "bob", "", 400}},
	        {"--until", "@350"}, {"alice=250/1"}},
	    {{"overlapping_sessions_each_count"},
	        {{"tty1", "alice", "", 100}, {"tty2", "alice", "", 150},
	            {"tty1", "", "", 200}, {"tty2", "", "", 250}},
	        {}, {"alice=200/2"}},
	    {{"a_window_cuts_both_ends"}, two_users,
	        {"--since", "@150", "--until", "@180"},
	        {"alice=30/1", "bob=30/1"}},
	    {{"by_line"}, two_users, {"--by", "line"},
	        {"tty1=200/1", "pts/0=50/1"}},
	    {{"by_host"}, two_users, {"--by", "host"}, {"=200/1", "h=50/1"}},
	    {{"filters_apply"}, two_users, {"--host", "h"}, {"bob=50/1"}},
	    {{"boots_and_events_never_count"},
	        {{"~", "reboot", "", 10}, {"|", "date", "", 20},
	            {"{", "date", "", 30}, {"tty1", "alice", "", 100},
	            {"tty1", "", "", 160}, {"~", "shutdown", "", 170}},
	        {}, {"alice=60/1"}},
	    {{"by_day_split_at_midnight_in_utc"},
	        {{"tty1", "alice", "", day - 3600},
	            {"tty1", "", "", day + 7200}},
	        {"--by", "day"}, {"1970-01-01=3600/1", "1970-01-02=7200/1"}},
	    // Local midnight of 2026-10-25 is 22:00Z the day before, and that
	    // day has 25 hours.
	    {{"by_day_on_the_local_clock_across_a_change_of_offset"},
	        {{"tty1", "alice", "", 1792879200 - 600},
	            {"tty1", "", "", 1792879200 + 25 * 3600 + 900}},
	        {"--by", "day", "--local"},
	        {"2026-10-24=600/1", "2026-10-25=90000/1", "2026-10-26=900/1"},
	        "CET-1CEST,M3.5.0,M10.5.0/3"},
	    {{"no_sessions_no_keys"}, {{"~", "reboot", "", 10}}, {}, {}},
	    // Sunday 23:00 to Monday 01:00: two ISO weeks; the last night of
	    // December: two months.
	    {{"by_week_split_where_monday_starts"},
	        {{"tty1", "alice", "", 1798412400},
	            {"tty1", "", "", 1798416000 + 3600}},
	        {"--by", "week"}, {"2026-W52=3600/1", "2026-W53=3600/1"}},
	    {{"by_month_split_at_the_first"},
	        {{"tty1", "alice", "", 1798754400},
	            {"tty1", "", "", 1798761600 + 600}},
	        {"--by", "month"}, {"2026-12=7200/1", "2027-01=600/1"}},
	    // Each part its own member, in the order given; users largest
	    // first, each one's days in order.
	    {{"by_user_and_day"}, two_users_two_days, {"--by", "user,day"},
	        {"user:bob day:2026-12-21=600/1",
	            "user:bob day:2026-12-22=3600/2",
	            "user:alice day:2026-12-21=1800/1"}},
	    {{"by_day_and_user"}, two_users_two_days, {"--by", "day,user"},
	        {"day:2026-12-21 user:alice=1800/1",
	            "day:2026-12-21 user:bob=600/1",
	            "day:2026-12-22 user:bob=3600/2"}},
	    // A local login's empty host is a part of the key like any other.
	    {{"by_host_and_user_with_a_local_login"}, two_users,
	        {"--by", "host,user"},
	        {"host: user:alice=200/1", "host:h user:bob=50/1"}},
	    {{"by_user_and_host_with_a_local_login"}, two_users,
	        {"--by", "user,host"},
	        {"user:alice host:=200/1", "user:bob host:h=50/1"}},
	    {{"by_user_and_line"}, two_users_two_days, {"--by", "user,line"},
	        {"user:bob line:pts/0=3600/2", "user:bob line:tty2=600/1",
	            "user:alice line:tty1=1800/1"}},
	    // Zeros from the first period of the answer to the last, or from
	    // the window's ends.
	    {{"zeros_fill_the_days_between"}, two_users_two_days,
	        {"--by", "day", "--zeros", "--until", "@1798070399"},
	        {"2026-12-21=2400/2", "2026-12-22=3600/2", "2026-12-23=0/0"}},
	    {{"zeros_in_each_group"}, two_users_two_days,
	        {"--by", "user,day", "--zeros"},
	        {"user:bob day:2026-12-21=600/1",
	            "user:bob day:2026-12-22=3600/2",
	            "user:alice day:2026-12-21=1800/1",
	            "user:alice day:2026-12-22=0/0"}},
	    {{"top_keeps_the_largest"}, two_users_two_days, {"-n", "1"},
	        {"bob=4200/3"}},
	    {{"top_of_days_largest_first"}, two_users_two_days,
	        {"--by", "day", "--top", "1"}, {"2026-12-22=3600/2"}},
	    {{"top_of_groups"}, two_users_two_days,
	        {"--by", "user,day", "-n", "1"},
	        {"user:bob day:2026-12-21=600/1",
	            "user:bob day:2026-12-22=3600/2"}},
	    {{"hours_leave_json_in_seconds"}, two_users_two_days, {"--hours"},
	        {"bob=4200/3", "alice=1800/1"}},
	    // Hostile times: days past the four-digit years are named by
	    // their first second, as near as 64 bits go, and never mistaken
	    // for a day of the calendar.
	    {{"days_past_the_calendar_are_named_by_their_first_second"},
	        {{"tty1", "alice", "", INT64_MIN},
	            {"tty1", "", "", INT64_MIN + 10},
	            {"tty2", "bob", "", 1797897600},
	            {"tty2", "", "", 1797897660},
	            {"tty3", "carol", "", 317367417600},
	            {"tty3", "", "", 317367417630},
	            {"tty4", "dave", "", INT64_MAX - 10},
	            {"tty4", "", "", INT64_MAX}},
	        {"--by", "day"},
	        {"2026-12-22=60/1", "@-9223372036854775808=10/1",
	            "@317367417600=30/1", "@9223372036854720000=10/1"}},
	    {{"days_past_the_calendar_on_the_local_clock"},
	        {{"tty3", "carol", "", 317367417600},
	            {"tty3", "", "", 317367417630},
	            {"tty4", "dave", "", INT64_MAX - 10},
	            {"tty4", "", "", INT64_MAX}},
	        {"--by", "day", "--local"},
	        {"@317367414000=30/1", "@9223372036854720000=10/1"},
	        "CET-1CEST,M3.5.0,M10.5.0/3"},
	    {{"a_total_past_64_bits_is_no_number"},
	        {{"tty1", "alice", "", INT64_MIN}, {"tty1", "", "", INT64_MAX},
	            {"tty2", "bob", "", INT64_MIN / 2},
	            {"tty2", "", "", INT64_MAX / 2 + 1}, {"tty3", "bob", "", 0},
	            {"tty3", "", "", 10}, {"tty4", "carol", "", 0},
	            {"tty4", "", "", 10}},
	        {}, {"alice=null/1", "bob=null/2", "carol=10/1"}},
	};
}

// Each case becomes a test of its own, named through by_label. GoogleTest wants those names unique
// within the suite and made of letters, digits and underscores, which a new label has to respect.
INSTANTIATE_TEST_SUITE_P(
    Histories, UsageSums, testing::ValuesIn(usage_cases()), by_label);

// The table, and what usage says on the standard error of what its
// totals leave out.
struct TableCase : Labelled {
	// Has the same form as in UsageCase: a record with an empty name closes the session on its
	// line.
	std::vector<Record> history;
	std::vector<std::string> options;
	// The whole text of each stream. An empty err is a demand too: the tool must then have nothing
	// to say about what it left out.
	std::string out, err;
};

// Holds what the JSON cases cannot see: headings, column widths, bars, the rows marked (all) and
// the notes on standard error. There is no field for a zone, so these cases run on UTC, without
// --local.
class UsageTable : public Usage,
                   public testing::WithParamInterface<TableCase> {};

// Runs usage without --json and compares both streams to the byte, so a changed space or a note
// too many fails. The status must be 0 even where a note is expected: sessions left out of the
// totals are told, not treated as an error.
TEST_P(UsageTable, ShowsTheTotalsAndSaysWhatIsLeftOut)
{
	const TableCase &c = GetParam();
	write("wtmp", c.history);
	std::vector<std::string> args = {"usage"};
	args.insert(args.end(), c.options.begin(), c.options.end());
	args.push_back("wtmp");
	ToolResult r = run(args);
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, c.out);
	EXPECT_EQ(r.err, c.err);
}

// The (all) row is summed from the seconds, not from the rows as printed: 60 and 30 seconds show
// as 00:01 and 00:00, and their 90 as 00:01. Minutes are cut, so 400 seconds is 00:06, while
// --hours rounds: 4200 seconds is 1.17. The sessions of (all) are counted afresh, so one that
// crosses midnight adds one there though it shows on two days.
std::vector<TableCase> table_cases()
{
	// An hour of alice's on the first day and half an hour of bob's on the next, so the same
	// history gives 01:00 and 00:30 whether it is split by day or by user.
	const std::vector<Record> two_days = {{"tty1", "alice", "", 0},
	    {"tty1", "", "", 3600}, {"tty1", "bob", "", day},
	    {"tty1", "", "", day + 1800}};
	// Ten sessions on the second day make the count two digits wide, which is what moves the bars
	// one column to the right on the row with a single session as well.
	std::vector<Record> many_on_one_day;
	for (std::int64_t i = 0; i < 10; i++) {
		// Thirty seconds in each of ten minutes: 300 seconds in all, shown as 00:05.
		many_on_one_day.push_back({"tty1", "bob", "", day + 60 * i});
		many_on_one_day.push_back({"tty1", "", "", day + 60 * i + 30});
	}
	// Put in front to keep the history oldest first. This hour on the first day is the longest row
	// and so sets the scale of the bars; with bob's 300 seconds the total is 3900, shown as 01:05
	// over 11 sessions.
	many_on_one_day.insert(many_on_one_day.begin(),
	    {{"tty2", "alice", "", 0}, {"tty2", "", "", 3600}});
	// The longest period gets a bar of 40 marks and the others their share of it, cut to a whole
	// mark: 2400 seconds beside 3600 is 26.67 and shows 26, and 300 beside 3600 shows 3. Bars
	// appear where the one part of the key is a period; rows by user, by two parts, of zero time
	// or marked (all) have none, and their lines end at the count without trailing spaces.
	return {
	    {{"bars_for_days_and_a_total"}, two_days, {"--by", "day"},
	        "DAY               TOTAL       SESSIONS\n"
	        "1970-01-01        01:00       1  "
	        "########################################\n"
	        "1970-01-02        00:30       1  ####################\n"
	        "(all)             01:30       2\n",
	        ""},
	    // Held whole, the answer has columns as wide as their widest cell
	    // as printed: an escaped host moves its column, not its row.
	    {{"columns_as_wide_as_their_escaped_cells"},
	        {{"pts/0", "bob", std::string("\x1b").append(14, 'a'), 0},
	            {"pts/1", "al", "h", 0}, {"pts/0", "", "", 60},
	            {"pts/1", "", "", 120}},
	        {"--by", "host,user"},
	        "HOST                USER              TOTAL       SESSIONS\n"
	        "h                   al                00:02       1\n"
	        "h                   (all)             00:02       1\n"
	        "\\x1baaaaaaaaaaaaaa  bob               00:01       1\n"
	        "\\x1baaaaaaaaaaaaaa  (all)             00:01       1\n"
	        "(all)                                 00:03       2\n",
	        ""},
	    {{"hours_head_their_column"},
	        {{"tty1", "alice", "", 0}, {"tty1", "", "", 5400 + 45}},
	        {"--hours"},
	        "USER              HOURS       SESSIONS\n"
	        "alice             1.51        1\n"
	        "(all)             1.51        1\n",
	        ""},
	    {{"totals_to_the_second"},
	        {{"tty1", "alice", "", 0}, {"tty2", "bob", "", 0},
	            {"tty2", "", "", 59}, {"tty1", "", "", day + 5400 + 45}},
	        {"--seconds"},
	        "USER              TOTAL       SESSIONS\n"
	        "alice             1+01:30:45  1\n"
	        "bob               00:00:59    1\n"
	        "(all)             1+01:31:44  2\n",
	        ""},
	    {{"busy_hours_of_the_day"},
	        {{"tty1", "alice", "", 8 * hour}, {"tty1", "", "", 10 * hour},
	            {"tty1", "bob", "", day + 9 * hour},
	            {"tty1", "", "", day + 9 * hour + 1800}},
	        {"--by", "hour", "--no-header"},
	        "08                01:00       1  ##########################\n"
	        "09                01:30       2  "
	        "########################################\n"
	        "(all)             02:30       2\n",
	        ""},
	    {{"users_without_a_header"}, two_days, {"--no-header"},
	        "alice             01:00       1\n"
	        "bob               00:30       1\n"
	        "(all)             01:30       2\n",
	        ""},
	    {{"the_total_counts_a_session_over_midnight_once"},
	        {{"tty1", "alice", "", day - 1800},
	            {"tty1", "", "", day + 12600}},
	        {"--by", "day", "--no-header"},
	        "1970-01-01        00:30       1  #####\n"
	        "1970-01-02        03:30       1  "
	        "########################################\n"
	        "(all)             04:00       1\n",
	        ""},
	    {{"bars_start_in_one_column"}, many_on_one_day,
	        {"--by", "day", "--no-header"},
	        "1970-01-01        01:00       1   "
	        "########################################\n"
	        "1970-01-02        00:05       10  ###\n"
	        "(all)             01:05       11\n",
	        ""},
	    {{"local_logins_by_host"},
	        {{"tty1", "alice", "", 0}, {"tty1", "", "", 60},
	            {"pts/0", "bob", "h", 0}, {"pts/0", "", "", 30}},
	        {"--by", "host", "--no-header"},
	        "(local)           00:01       1\n"
	        "h                 00:00       1\n"
	        "(all)             00:01       2\n",
	        ""},
	    // Keys that read as the table's own words are told apart.
	    {{"a_host_named_local_and_a_user_named_all"},
	        {{"tty1", "alice", "", 0}, {"tty1", "", "", 60},
	            {"pts/0", "(all)", "(local)", 0}, {"pts/0", "", "", 180}},
	        {"--by", "host,user", "--no-header"},
	        "\\x28local)        \\x28all)          00:03       1\n"
	        "\\x28local)        (all)             00:03       1\n"
	        "(local)           alice             00:01       1\n"
	        "(local)           (all)             00:01       1\n"
	        "(all)                               00:04       2\n",
	        ""},
	    {{"sessions_that_end_before_they_begin"},
	        {{"tty1", "alice", "", 100}, {"tty1", "", "", 40},
	            {"tty2", "bob", "", 500}, {"tty2", "", "", 400},
	            {"tty3", "carol", "", 0}, {"tty3", "", "", 60}},
	        {"--no-header"},
	        "carol             00:01       1\n"
	        "(all)             00:01       1\n",
	        "loginrec: 2 sessions that end before they begin are not "
	        "counted: sessions shows them\n"},
	    {{"open_sessions_up_to_the_newest_record"},
	        {{"tty1", "alice", "", 0}, {"tty2", "bob", "", 0},
	            {"tty2", "", "", 120}},
	        {"--no-header"},
	        "alice             00:02       1\n"
	        "bob               00:02       1\n"
	        "(all)             00:04       2\n",
	        "loginrec: 1 open session is counted up to "
	        "1970-01-01T00:02:00Z, the time of the newest record: --until "
	        "now counts up to now\n"},
	    // The clock set back since alice's login: hers counts nothing.
	    {{"open_session_begun_after_the_newest_record"},
	        {{"tty1", "alice", "", 36000}, {"tty2", "bob", "", 33000},
	            {"tty2", "", "", 33400}},
	        {"--no-header"},
	        "bob               00:06       1\n"
	        "(all)             00:06       1\n",
	        "loginrec: 1 open session begins after the newest record and "
	        "counts nothing: --until now counts it\n"},
	    {{"open_sessions_begun_at_and_after_the_newest_record"},
	        {{"tty1", "alice", "", 36000}, {"tty2", "bob", "", 33000},
	            {"tty3", "carol", "", 33400}},
	        {"--no-header"},
	        "bob               00:06       1\n"
	        "(all)             00:06       1\n",
	        "loginrec: 1 open session is counted up to "
	        "1970-01-01T09:16:40Z, "
	        "the time of the newest record: --until now counts up to now\n"
	        "loginrec: 2 open sessions begin at or after the newest record "
	        "and count nothing: --until now counts them\n"},
	    {{"two_parts_grouped_with_a_total_each"}, two_users_two_days,
	        {"--by", "user,day"},
	        "USER              DAY               TOTAL       SESSIONS\n"
	        "bob               2026-12-21        00:10       1\n"
	        "bob               2026-12-22        01:00       2\n"
	        "bob               (all)             01:10       3\n"
	        "alice             2026-12-21        00:30       1\n"
	        "alice             (all)             00:30       1\n"
	        "(all)                               01:40       4\n",
	        ""},
	    {{"top_in_hours_says_what_all_counts"}, two_users_two_days,
	        {"--hours", "-n", "1", "--no-header"},
	        "bob               1.17        3\n"
	        "(all)             1.67        4\n",
	        "loginrec: (all) also counts 1 other user, not shown\n"},
	    {{"zeros_have_no_bar"}, two_users_two_days,
	        {"--by", "day", "--zeros", "--until", "@1798070399",
	            "--no-header"},
	        "2026-12-21        00:40       2  ##########################\n"
	        "2026-12-22        01:00       2  "
	        "########################################\n"
	        "2026-12-23        00:00       0\n"
	        "(all)             01:40       4\n",
	        ""},
	    // A session over midnight counts on both days, and once in its
	    // group; with two periods a group's rows are in time order.
	    {{"a_group_counts_each_session_once"},
	        {{"tty1", "alice", "", monday - 3600},
	            {"tty1", "", "", monday + 7200},
	            {"tty2", "alice", "", monday + 10800},
	            {"tty2", "", "", monday + 11400}},
	        {"--by", "user,day", "--no-header"},
	        "alice             2026-12-20        01:00       1\n"
	        "alice             2026-12-21        02:10       2\n"
	        "alice             (all)             03:10       2\n"
	        "(all)                               03:10       2\n",
	        ""},
	    {{"two_periods_in_time_order"},
	        {{"tty1", "alice", "", monday - 3600},
	            {"tty1", "", "", monday + 7200},
	            {"tty2", "bob", "", monday + 72000},
	            {"tty2", "", "", monday + 86400 + 82800}},
	        {"--by", "week,day", "--no-header"},
	        "2026-W51          2026-12-20        01:00       1\n"
	        "2026-W51          (all)             01:00       1\n"
	        "2026-W52          2026-12-21        06:00       2\n"
	        "2026-W52          2026-12-22        23:00       1\n"
	        "2026-W52          (all)             1+05:00     2\n"
	        "(all)                               1+06:00     2\n",
	        ""},
	    // A window of two ends has its periods, sessions or none.
	    {{"zeros_over_a_window_without_a_session"}, two_users_two_days,
	        {"--by", "day", "--zeros", "--since", "2026-12-01", "--until",
	            "2026-12-02 12:00", "--no-header"},
	        "2026-12-01        00:00       0\n"
	        "2026-12-02        00:00       0\n"
	        "(all)             00:00       0\n",
	        ""},
	    // What -n leaves out is counted only where it has time.
	    {{"top_counts_only_what_has_time"}, two_users_two_days,
	        {"--by", "day", "--zeros", "-n", "1", "--since", "2026-12-18",
	            "--no-header"},
	        "2026-12-22        01:00       2  "
	        "########################################\n"
	        "(all)             01:40       4\n",
	        "loginrec: (all) also counts 1 other day, not shown\n"},
	    // From --since where it is given, however far before the first
	    // session.
	    {{"zeros_start_at_since"}, two_users_two_days,
	        {"--by", "day", "--zeros", "--since", "2026-12-19 12:00",
	            "--until", "2026-12-22 23:00", "--no-header"},
	        "2026-12-19        00:00       0\n"
	        "2026-12-20        00:00       0\n"
	        "2026-12-21        00:40       2  ##########################\n"
	        "2026-12-22        01:00       2  "
	        "########################################\n"
	        "(all)             01:40       4\n",
	        ""},
	    // As sessions shows them: dave's logout at 04:30 and erin's at
	    // 03:00 lie before the window, so it does not hold their
	    // sessions; frank's, from 08:00 back to 07:00, it does.
	    {{"backward_sessions_said_where_the_window_holds_them"},
	        {{"tty1", "dave", "", 5 * hour},
	            {"tty1", "", "", 4 * hour + 1800},
	            {"tty2", "erin", "", 6 * hour}, {"tty2", "", "", 3 * hour},
	            {"tty3", "frank", "", 8 * hour},
	            {"tty3", "", "", 7 * hour}},
	        {"--no-header", "--since", "@17100", "--until", "@32400"},
	        "(all)             00:00       0\n",
	        "loginrec: 1 session that ends before it begins is not "
	        "counted: "
	        "sessions shows it\n"},
	    {{"open_sessions_up_to_until_need_no_word"},
	        {{"tty1", "alice", "", 0}, {"tty2", "bob", "", 0},
	            {"tty2", "", "", 120}},
	        {"--no-header", "--until", "@60"},
	        "alice             00:01       1\n"
	        "bob               00:01       1\n"
	        "(all)             00:02       2\n",
	        ""},
	};
}

INSTANTIATE_TEST_SUITE_P(
    Tables, UsageTable, testing::ValuesIn(table_cases()), by_label);

// Counting only the sessions that ended one way gives, per user, the
// sum of the durations sessions shows for them, and the filters of
// sessions narrow it as they narrow those.
TEST_F(Usage, CountsTheSessionsTheEndAndFiltersTake)
{
	// Each list is given unchanged to both commands. The third gives --end twice, so the way they
	// read a repeated option is compared as well.
	const std::vector<std::vector<std::string>> filters = {
	    {"--end", "crash"}, {"--end", "logout"},
	    {"--end", "gone", "--end", "down"},
	    {"--end", "logout", "--not-name", "alice"},
	    {"--end", "logout", "--host", "10.0.0.0/8"},
	    {"--not-host", "*.example.org", "--end", "crash"}};
	for (const auto &f : filters) {
		// --no-system keeps boots and the like out of the listing, since usage leaves them out
		// unasked and the two sides could not agree otherwise.
		std::vector<std::string> sessions = {"sessions", "--json",
		                             "--no-system"},
		                         usage = {"usage", "--json"};
		// The options and the history go onto both command lines in one loop, so the two runs
		// cannot come to differ in what they are asked.
		for (auto *args : {&sessions, &usage}) {
			args->insert(args->end(), f.begin(), f.end());
			args->push_back(LOGINREC_HISTORY);
		}
		// From user to seconds and sessions. Maps sort by name, so it does not matter that usage
		// puts the largest first while sessions lists one session at a time.
		std::map<std::string, std::pair<std::int64_t, std::int64_t>>
		    want, got;
		ToolResult listed = run(sessions);
		// Ends the test rather than carrying on: the output of a run that failed is not worth
		// parsing, and its errors would hide the real one.
		ASSERT_EQ(listed.status, 0) << listed.err;
		for (const nlohmann::json &s : json_lines(listed.out)) {
			// The first mention of a user creates a pair of zeros, to which the duration and the
			// count are added.
			want[s["name"]].first +=
			    s["duration"].get<std::int64_t>();
			want[s["name"]].second++;
		}
		ToolResult counted = run(usage);
		ASSERT_EQ(counted.status, 0) << counted.err;
		// Assigned, not added up: usage has done the summing, and prints one line for each user.
		for (const nlohmann::json &k : json_lines(counted.out))
			got[k["key"]] = {k["seconds"], k["sessions"]};
		// Two empty maps are equal, so a filter that matched nothing in the history would pass
		// without testing anything. If the history changes, each list here must still find a
		// session.
		EXPECT_FALSE(want.empty()) << f[1];
		EXPECT_EQ(got, want) << f[0] << " " << f[1];
	}
}

// The table's counterpart of null in the JSON. alice's session spans 2^64 - 1 seconds, more than a
// signed 64-bit number holds. The word stands in the column of times for her and for (all), which
// includes her, while bob's minute and the counts of sessions are still exact.
TEST_F(Usage, TableSaysOverflowForATotalPast64Bits)
{
	write("wtmp",
	    {{"tty1", "alice", "", INT64_MIN}, {"tty1", "", "", INT64_MAX},
	        {"tty2", "bob", "", 0}, {"tty2", "", "", 60}});
	ToolResult r = run({"usage", "wtmp"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out,
	    "USER              TOTAL       SESSIONS\n"
	    "alice             overflow    1\n"
	    "bob               00:01       1\n"
	    "(all)             overflow    2\n");
}

// A zone whose clock changes twice within three days (back on day 98,
// forward on day 100): one six-day session is one session, each day of
// it shown once, and the days add up to (all).
TEST_F(Usage, CountsEachDayOnceWhereTheClockChangesTwiceInThreeDays)
{
	// From noon UTC on 2026-04-05 to noon UTC on 2026-04-11, 518,400 seconds. Both changes of the
	// clock fall inside it.
	write("wtmp",
	    {{"tty1", "alice", "", 1775390400}, {"tty1", "", "", 1775908800}});
	ToolEnvironment close_changes;
	// AAA is three hours behind UTC and BBB one. BBB begins at midnight on day 100, April 10, and
	// ends at midnight on day 98, April 8, so AAA holds only between the two. Going back takes
	// that midnight to 22:00 on April 7, which makes a day of 26 hours; going forward skips two
	// hours of April 10, which leaves it 22.
	close_changes.prepare = [](const std::string &) {
		return setenv("TZ", "AAA3BBB1,J100/0,J98/0", 1) == 0;
	};
	ToolResult r =
	    run({"usage", "--local", "--by", "day", "--zeros", "wtmp"}, "",
	        close_changes);
	EXPECT_EQ(r.status, 0) << r.err;
	// In hours the days are 13, 24, 26, 24, 24, 22 and 11, which add up to 144, the six days of
	// (all). The session starts at 11:00 and ends at 11:00 by the local clock, hence the 13 and
	// the 11. The bars are scaled to the day of 26 hours, so one of 24 gets 36 marks of the 40.
	EXPECT_EQ(r.out,
	    "DAY               TOTAL       SESSIONS\n"
	    "2026-04-05        13:00       1  ####################\n"
	    "2026-04-06        1+00:00     1  "
	    "####################################\n"
	    "2026-04-07        1+02:00     1  "
	    "########################################\n"
	    "2026-04-08        1+00:00     1  "
	    "####################################\n"
	    "2026-04-09        1+00:00     1  "
	    "####################################\n"
	    "2026-04-10        22:00       1  "
	    "#################################\n"
	    "2026-04-11        11:00       1  ################\n"
	    "(all)             6+00:00     1\n");
	// The start of the window is read on the local clock too, at the offset in force on that day.
	// Noon in AAA leaves 12 hours of April 8; taken at the offset of BBB it would leave 14.
	ToolResult since = run({"usage", "--local", "--by", "day", "-s",
	                           "2026-04-08 12:00", "--no-header", "wtmp"},
	    "", close_changes);
	EXPECT_EQ(since.status, 0) << since.err;
	// Only the start of the output is compared, which is enough to show that no earlier day is
	// printed and that the first one is cut at noon.
	EXPECT_TRUE(since.out.starts_with("2026-04-08        12:00       1"))
	    << since.out;
}

// A year of a host of 300 users by day, every day shown, fits: some
// 110,000 keys.  Past a million keys, the periods --zeros fills in
// alone or in each group are refused, not held; the keys of sessions
// are refused alike (the module's test holds that, which needs no
// million sessions).
TEST_F(Usage, HoldsAYearOfAHostAndRefusesAMillionKeysMore)
{
	// The sessions are on the first and the last day of the year alone, one minute for each user
	// on both, so --zeros has to fill in the 363 days between for each of the 300.
	constexpr std::int64_t new_year = 1767225600; // 2026-01-01
	std::vector<Record> history;
	for (std::int64_t on_day : {std::int64_t{0}, std::int64_t{364}})
		for (int u = 0; u < 300; u++) {
			// Each user has a line of their own. The sessions of a day overlap, starting a second
			// apart and lasting a minute, and on a shared line one user's records would end
			// another's session.
			std::string number = std::to_string(u);
			std::string line = std::string("p").append(number);
			std::string name = std::string("u").append(number);
			// An hour past midnight and at most 299 seconds more, so that each session stays
			// inside its day and adds no further key.
			std::int64_t t = new_year + on_day * day + hour + u;
			history.push_back({line, name, "", t});
			history.push_back({line, "", "", t + 60});
		}
	write("wtmp", history);
	ToolResult year = run(
	    {"usage", "--by", "user,day", "--zeros", "--no-header", "wtmp"});
	EXPECT_EQ(year.status, 0) << year.err;
	// Each user's 365 days and their (all) row, then the last line.
	EXPECT_EQ(
	    std::count(year.out.begin(), year.out.end(), '\n'), 300 * 366 + 1);
	// Keys in this number are shown without a word on standard error, neither a warning nor a note
	// of something left out.
	EXPECT_EQ(year.err, "");

	// Takes the place of the year's history under the same name, so it has to come after that run.
	// Both sessions lie in the first minutes of 1970; the periods that go past the limit come from
	// --until alone.
	write("wtmp",
	    {{"t", "alice", "", 100}, {"t", "", "", 200}, {"u", "bob", "", 100},
	        {"u", "", "", 200}});
	// The limit is 1048576, checked in two ways with a message for each. The first case has too
	// many periods by themselves. In the second the 694,444 periods are within the limit, and it
	// is the product with two users, 1,388,888, that goes past it.
	const struct {
		std::vector<std::string> args;
		const char *message;
	} zeros[] = {
	    // 1,157,407 days.
	    {{"usage", "--by", "day", "--zeros", "--until", "@100000000000",
	         "wtmp"},
	        "loginrec: more than 1048576 periods to show with --zeros; "
	        "narrow the window\n"},
	    // 694,444 days for each of two users.
	    {{"usage", "--by", "user,day", "--zeros", "--until", "@60000000000",
	         "wtmp"},
	        "loginrec: more than 1048576 keys to show with --zeros; "
	        "narrow the window or the filters\n"},
	};
	for (const auto &c : zeros) {
		ToolResult z = run(c.args);
		// A refusal has a status of its own, 2, and comes before the first row: the empty standard
		// output checked below means that no part of a table can be taken for the whole answer.
		EXPECT_EQ(z.status, 2);
		EXPECT_EQ(z.err, c.message);
		EXPECT_EQ(z.out, "");
	}
}

} // namespace
} // namespace test
