// loginrec sessions: every pairing rule, the filters at their
// boundaries, both orders, the bound on lines in use, and the sample
// history as a golden table.
#include <algorithm>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "json_lines.hpp"
#include "labelled.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

class Sessions : public ToolTest {};

// Each session as "name@line login-logout end", JSON's null as "-".
std::vector<std::string> summaries(const std::string &out)
{
	std::vector<std::string> all;
	std::istringstream in(out);
	for (std::string line; std::getline(in, line);) {
		nlohmann::json j = nlohmann::json::parse(line);
		auto shown = [](const nlohmann::json &v) {
			return v.is_null() ? std::string("-")
			    : v.is_string()
			    ? v.get<std::string>()
			    : std::to_string(v.get<long long>());
		};
		all.push_back(j["name"].get<std::string>() + "@" +
		    j["line"].get<std::string>() + " " + shown(j["login"]) +
		    "-" + shown(j["logout"]) + " " + shown(j["end"]));
		if (!j["duration"].is_null()) {
			EXPECT_EQ(j["duration"].get<long long>(),
			    j["logout"].get<long long>() -
			        j["login"].get<long long>());
		}
	}
	return all;
}

// The pairing rules and the filters are held in process beside their
// modules; these rows run them through the command line, in both orders.
struct PairingCase : Labelled {
	std::vector<Record> history; // oldest first
	std::vector<std::string> options;
	std::vector<std::string> newest_first;
};

const std::vector<Record> day = {{"tty1", "alice", "", 100},
    {"pts/0", "bob", "h", 150}, {"pts/0", "", "", 200}, {"tty1", "", "", 300}};

std::vector<PairingCase> pairing_cases()
{
	return {
	    {{"a_reboot_with_three_sessions_open"},
	        {{"l1", "a", "", 100}, {"l2", "b", "", 110},
	            {"l3", "c", "", 120}, {"~", "reboot", "k", 200},
	            {"l1", "d", "", 300}},
	        {},
	        {"d@l1 300-- open", "reboot@~ 200-- running",
	            "c@l3 120-200 crash", "b@l2 110-200 crash",
	            "a@l1 100-200 crash"}},
	    {{"since_the_logout_itself"}, day, {"--since", "@200"},
	        {"bob@pts/0 150-200 logout", "alice@tty1 100-300 logout"}},
	    {{"a_boot_ends_down_at_a_shutdown_and_crash_at_a_reboot"},
	        {{"~", "reboot", "", 100}, {"~", "shutdown", "", 200},
	            {"~", "reboot", "", 300}, {"~", "reboot", "", 400}},
	        {},
	        {"reboot@~ 400-- running", "reboot@~ 300-400 crash",
	            "shutdown@~ 200-- -", "reboot@~ 100-200 down"}},
	    {{"present_at_the_login"}, day, {"--present", "@150"},
	        {"bob@pts/0 150-200 logout", "alice@tty1 100-300 logout"}},
	    {{"filters_combine"}, day, {"--name", "alice", "--present", "@250"},
	        {"alice@tty1 100-300 logout"}},
	    // A window within one second meets the sessions of that second.
	    {{"a_window_within_a_second"}, day,
	        {"--since", "@150.25", "--until", "@150.75"},
	        {"bob@pts/0 150-200 logout", "alice@tty1 100-300 logout"}},
	    {{"a_window_of_one_instant_within_a_second"}, day,
	        {"--since", "@199.5", "--until", "@199.5"},
	        {"bob@pts/0 150-200 logout", "alice@tty1 100-300 logout"}},
	};
}

class SessionPairing : public Sessions,
                       public testing::WithParamInterface<PairingCase> {};

TEST_P(SessionPairing, InBothOrders)
{
	const PairingCase &c = GetParam();
	write("wtmp", c.history);
	std::vector<std::string> args = {"sessions", "--json"};
	args.insert(args.end(), c.options.begin(), c.options.end());
	args.push_back("wtmp");
	ToolResult newest = run(args);
	ASSERT_EQ(newest.status, 0) << newest.err;
	EXPECT_EQ(summaries(newest.out), c.newest_first);

	args.insert(args.begin() + 1, "--reverse");
	ToolResult oldest = run(args);
	ASSERT_EQ(oldest.status, 0) << oldest.err;
	std::vector<std::string> expected = c.newest_first;
	std::reverse(expected.begin(), expected.end());
	EXPECT_EQ(summaries(oldest.out), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SessionPairing, testing::ValuesIn(pairing_cases()), by_label);

TEST_F(Sessions, TakesTheFirstNOfEitherOrder)
{
	write("wtmp", day);
	ToolResult newest = run({"sessions", "--json", "-n", "1", "wtmp"});
	EXPECT_EQ(summaries(newest.out),
	    std::vector<std::string>{"bob@pts/0 150-200 logout"});
	ToolResult oldest =
	    run({"sessions", "--json", "--reverse", "-n", "1", "wtmp"});
	EXPECT_EQ(summaries(oldest.out),
	    std::vector<std::string>{"alice@tty1 100-300 logout"});
	ToolResult none = run({"sessions", "--json", "-n", "0", "wtmp"});
	EXPECT_EQ(none.out, "");
}

// Changes of the clock are events that end nothing; --no-system and
// --system leave out the system's rows, or show them alone.
TEST_F(Sessions, ShowsTheSystemsRowsAsEventsOrLeavesThemOut)
{
	write("wtmp",
	    {{"tty1", "alice", "", 100}, {"|", "date", "", 150},
	        {"{", "date", "", 160}, {"~", "reboot", "k", 170},
	        {"~", "runlevel", "", 175}, {"pts/0", "bob", "", 180},
	        {"}", "date", "", 190}, {"pts/0", "", "", 200}});
	const struct {
		std::vector<std::string> options;
		std::vector<std::string> newest_first;
	} cases[] = {
	    {{},
	        {"date@} 190-- -", "bob@pts/0 180-200 logout",
	            "runlevel@~ 175-- -", "reboot@~ 170-- running",
	            "date@{ 160-- -", "date@| 150-- -",
	            "alice@tty1 100-170 crash"}},
	    {{"--no-system"},
	        {"bob@pts/0 180-200 logout", "alice@tty1 100-170 crash"}},
	    {{"--system"},
	        {"date@} 190-- -", "runlevel@~ 175-- -",
	            "reboot@~ 170-- running", "date@{ 160-- -",
	            "date@| 150-- -"}},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = {"sessions", "--json"};
		args.insert(args.end(), c.options.begin(), c.options.end());
		args.push_back("wtmp");
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(summaries(r.out), c.newest_first);
	}
	ToolResult both = run({"sessions", "--system", "--no-system", "wtmp"});
	EXPECT_EQ(both.status, 2);
	EXPECT_EQ(both.err.substr(0, both.err.find('\n')),
	    "loginrec: sessions: --no-system cannot be given with --system");
}

// Under --local a time without a zone is the local clock's, wherever
// --local stands on the command line.
TEST_F(Sessions, ReadsATimeWithoutAZoneOnTheClockTheTableShows)
{
	write("wtmp", {{"tty1", "alice", "", 1797926400}});
	setenv("TZ", "CET-1", 1);
	const struct {
		std::vector<std::string> args;
		bool shown;
	} cases[] = {
	    {{"sessions", "--json", "-p", "2026-12-22 08:30", "wtmp"}, true},
	    {{"sessions", "--json", "-p", "2026-12-22 08:30", "--local",
	         "wtmp"},
	        false},
	    {{"sessions", "--json", "--local", "-p", "2026-12-22 09:30",
	         "wtmp"},
	        true},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(!r.out.empty(), c.shown) << c.args[4] << c.args[5];
	}
	unsetenv("TZ");
}

// Rotated files, given oldest first, are one history: a login in the
// older and its logout in the newer are one session.
TEST_F(Sessions, SeveralFilesAreOneHistory)
{
	write(
	    "wtmp.1", {{"tty1", "alice", "", 100}, {"pts/0", "bob", "", 150}});
	write("wtmp",
	    {{"pts/0", "", "", 200}, {"~", "reboot", "", 300},
	        {"tty2", "carol", "", 400}});
	ToolResult r = run({"sessions", "--json", "wtmp.1", "wtmp"});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(summaries(r.out),
	    (std::vector<std::string>{"carol@tty2 400-- open",
	        "reboot@~ 300-- running", "bob@pts/0 150-200 logout",
	        "alice@tty1 100-300 crash"}));
	ToolResult oldest =
	    run({"sessions", "--json", "--reverse", "wtmp.1", "wtmp"});
	EXPECT_EQ(summaries(oldest.out).front(), "alice@tty1 100-300 crash");

	// As a shell's glob gives them, newest first: put in time order, and
	// said so.
	ToolResult globbed = run({"sessions", "--json", "wtmp", "wtmp.1"});
	EXPECT_EQ(globbed.status, 0) << globbed.err;
	EXPECT_EQ(globbed.out, r.out);
	EXPECT_EQ(globbed.err,
	    "loginrec: reading wtmp.1 wtmp, oldest first, in the order of "
	    "their first records\n");
	EXPECT_EQ(r.err, "");
	ToolResult usage = run({"usage", "--json", "wtmp", "wtmp.1"});
	EXPECT_EQ(usage.out, run({"usage", "--json", "wtmp.1", "wtmp"}).out);

	write_bytes("ragged", records_bytes({three_records[0]}) + "r");
	ToolResult refused = run({"sessions", "wtmp.1", "ragged", "wtmp"});
	EXPECT_EQ(refused.status, 1);
	EXPECT_EQ(refused.err,
	    "loginrec: ragged: size 41 is not a whole number of 40-byte "
	    "records\n");
	EXPECT_EQ(refused.out, "");
}

// Files whose times overlap pair right in no order: refused, naming both.
TEST_F(Sessions, RefusesFilesThatOverlapInTime)
{
	write("a", {{"tty1", "alice", "", 100}, {"tty1", "", "", 300}});
	write("b", {{"tty2", "bob", "", 200}, {"tty2", "", "", 400}});
	write("c", {{"tty3", "carol", "", 300}, {"tty3", "", "", 500}});
	for (const char *command : {"sessions", "usage"}) {
		ToolResult r = run({command, "b", "a"});
		EXPECT_EQ(r.status, 1) << command;
		EXPECT_EQ(r.err,
		    "loginrec: a and b overlap in time (1970-01-01T00:03:20Z "
		    "to "
		    "1970-01-01T00:05:00Z): no order of the two pairs their "
		    "records right\n");
		EXPECT_EQ(r.out, "");
	}
	// Touching at one second is a rotation, not an overlap.
	ToolResult touching = run({"usage", "--json", "a", "c"});
	EXPECT_EQ(touching.status, 0) << touching.err;
	EXPECT_EQ(touching.err, "");
}

TEST_F(Sessions, TakesTheShortOptionsOfLast)
{
	write("wtmp", day);
	const struct {
		std::vector<std::string> short_form, long_form;
	} cases[] = {
	    {{"-p", "@160"}, {"--present", "@160"}},
	    {{"-s", "@250", "-t", "@300"},
	        {"--since", "@250", "--until", "@300"}},
	    {{"-n", "1"}, {"--limit", "1"}},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = {"sessions", "--json"};
		args.insert(
		    args.end(), c.short_form.begin(), c.short_form.end());
		args.push_back("wtmp");
		ToolResult short_run = run(args);
		args = {"sessions", "--json"};
		args.insert(args.end(), c.long_form.begin(), c.long_form.end());
		args.push_back("wtmp");
		ToolResult long_run = run(args);
		EXPECT_EQ(short_run.status, 0) << short_run.err;
		EXPECT_EQ(short_run.out, long_run.out) << c.short_form[0];
		EXPECT_FALSE(short_run.out.empty()) << c.short_form[0];
	}
}

TEST_F(Sessions, ReadsACountInDecimalWhateverItsLeadingZeros)
{
	constexpr int lines = 12;
	std::vector<Record> logins;
	logins.reserve(lines);
	for (int i = 0; i < lines; i++)
		logins.push_back({std::to_string(i), "u", "", 100 + i});
	write("wtmp", logins);
	ToolResult r = run({"sessions", "--json", "-n", "010", "wtmp"});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(summaries(r.out).size(), 10u);
}

TEST_F(Sessions, JsonHasExactlyTheDocumentedKeys)
{
	write(
	    "wtmp", {{"\x1b[1m", "a\\", "h", 100}, {"~", "reboot", "k", 200}});
	ToolResult r = run({"sessions", "--json", "wtmp"});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out,
	    "{\"name\":\"reboot\",\"line\":\"~\",\"host\":\"k\",\"login\":200,"
	    "\"logout\":null,\"end\":\"running\",\"duration\":null}\n"
	    "{\"name\":\"a\\\\x5c\",\"line\":\"\\\\x1b[1m\",\"host\":\"h\","
	    "\"login\":100,\"logout\":200,\"end\":\"crash\",\"duration\":100}"
	    "\n");
}

// The durations are held in process (duration_test, session_test); the
// rows here are the table's cell and the JSON member of each kind.
TEST_F(Sessions, ADurationPastSixtyFourBitsIsOverflowNotAWrongNumber)
{
	const struct {
		std::int64_t login, logout;
		const char *json; // the duration member
		const char *cell; // the end of the table's row
	} cases[] = {
	    {INT64_MIN, INT64_MAX, "null", " overflow\n"},
	    {0, INT64_MAX, "9223372036854775807", " 106751991167300+15:30\n"},
	};
	for (const auto &c : cases) {
		write("wtmp",
		    {{"tty1", "alice", "", c.login},
		        {"tty1", "", "", c.logout}});
		ToolResult json = run({"sessions", "--json", "wtmp"});
		EXPECT_EQ(json.status, 0) << json.err;
		EXPECT_NE(
		    json.out.find(std::string("\"duration\":") + c.json + "}"),
		    std::string::npos)
		    << c.login << " " << c.logout << ": " << json.out;
		ToolResult table = run({"sessions", "--no-header", "wtmp"});
		EXPECT_EQ(table.status, 0) << table.err;
		EXPECT_TRUE(table.out.ends_with(c.cell))
		    << c.login << " " << c.logout << ": " << table.out;
	}
}

TEST_F(Sessions, TheSampleHistoryIsTheGoldenTable)
{
	for (auto [options, golden] :
	    {std::pair{std::vector<std::string>{}, "sessions.txt"},
	        std::pair{std::vector<std::string>{"--json", "--reverse"},
	            "sessions-reverse.jsonl"}}) {
		std::vector<std::string> args = {"sessions"};
		args.insert(args.end(), options.begin(), options.end());
		args.push_back(LOGINREC_HISTORY);
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(
		    r.out, read_file(std::string(GOLDEN_DIR "/") + golden))
		    << golden;
	}
}

// --seconds shows each duration to the second, as other session
// listers can; without it, to the minute, as last(1) does.
TEST_F(Sessions, ShowDurationsToTheSecondOnRequest)
{
	write(
	    "wtmp", {{"tty1", "alice", "", 0}, {"tty1", "", "", 86400 + 3723}});
	for (auto [options, duration] :
	    {std::pair{std::vector<std::string>{}, "1+01:02\n"},
	        std::pair{
	            std::vector<std::string>{"--seconds"}, "1+01:02:03\n"}}) {
		std::vector<std::string> args = {"sessions", "--no-header"};
		args.insert(args.end(), options.begin(), options.end());
		args.push_back("wtmp");
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_TRUE(r.out.ends_with(duration)) << r.out;
	}
}

// The questions admins ask of the sample's week: how sessions ended,
// which came from a network or a domain, and all but some.  Each row is
// the names shown, newest first.
TEST_F(Sessions, FiltersAdminsAskForTakeTheirSessions)
{
	const struct {
		std::vector<std::string> filters;
		std::vector<std::string> names;
	} cases[] = {
	    {{"--end", "crash"}, {"bob", "alice", "reboot"}},
	    {{"--end", "crash", "--end", "down"},
	        {"maintain", "reboot", "bob", "alice", "reboot"}},
	    {{"--end", "gone"}, {"frank"}},
	    // Open: the sessions, never the running boot.
	    {{"--end", "open"}, {"ivan"}},
	    {{"--end", "running"}, {"reboot"}},
	    {{"--end", "logout", "--name", "root"}, {"root", "root"}},
	    {{"--host", "10.0.0.0/8"}, {"bob", "bob", "bob", "bob"}},
	    {{"--host", "10.0.4.17/32", "--end", "crash"}, {"bob"}},
	    {{"--host", "2001:db8::/32"}, {"heidi"}},
	    {{"--host", "192.168.0.0/16", "--host", "*.lan"},
	        {"grace", "frank", "erin"}},
	    {{"--host", "*.example.org"}, {"ivan", "dave", "carol"}},
	    {{"--not-host", "*.example.org", "--not-host", "10.0.0.0/8",
	         "--no-system"},
	        {"root", "alice", "maintain", "heidi", "grace", "frank",
	            "alice", "erin", "alice", "alice", "root"}},
	    {{"--not-name", "alice", "--not-name", "bob", "--not-line", "~",
	         "--not-line", "console"},
	        {"ivan", "maintain", "heidi", "grace", "frank", "erin", "dave",
	            "carol"}},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = {"sessions", "--json"};
		args.insert(args.end(), c.filters.begin(), c.filters.end());
		args.push_back(LOGINREC_HISTORY);
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		std::vector<std::string> names;
		for (const nlohmann::json &s : json_lines(r.out))
			names.push_back(s["name"]);
		EXPECT_EQ(names, c.names)
		    << c.filters[0] << " " << c.filters[1];
	}
}

// The bound is on lines in use at once, not on lines a history names:
// sessions one after another on ever new lines, or logouts with nothing
// open, pass it however many; more lines open at once than it holds are
// refused, not held.
TEST_F(Sessions, BoundsTheLinesInUseAtOnceNotTheLinesSeen)
{
	auto line = [](std::size_t i) { return std::to_string(i); };
	const struct {
		const char *label;
		std::size_t lines;
		bool overlapping; // every login before every logout
		bool logins;      // false: logouts alone
		int status;
	} cases[] = {
	    {"sessions_one_after_another", 100000, false, true, 0},
	    {"logouts_with_nothing_open", 100000, false, false, 0},
	    {"as_many_open_as_the_bound", 65536, true, true, 0},
	    {"one_more_open_than_the_bound", 65537, true, true, 2},
	};
	for (const auto &c : cases) {
		std::vector<Record> history;
		history.reserve(2 * c.lines);
		for (std::size_t i = 0; i < c.lines; i++) {
			if (c.logins)
				history.push_back({line(i), "u", "", 100});
			if (!c.overlapping)
				history.push_back({line(i), "", "", 200});
		}
		if (c.overlapping)
			for (std::size_t i = 0; i < c.lines; i++)
				history.push_back({line(i), "", "", 200});
		write("wtmp", history);
		ToolResult r = run({"sessions", "--json", "wtmp"});
		EXPECT_EQ(r.status, c.status) << c.label << ": " << r.err;
		if (c.status != 0) {
			EXPECT_EQ(r.err,
			    "loginrec: wtmp: more than 65536 lines in use at "
			    "once, "
			    "more than any system has\n")
			    << c.label;
			continue;
		}
		std::size_t sessions = c.logins ? c.lines : 0;
		EXPECT_EQ(static_cast<std::size_t>(
		              std::count(r.out.begin(), r.out.end(), '\n')),
		    sessions)
		    << c.label;
		EXPECT_EQ(r.out.find("\"end\":\"open\""), std::string::npos)
		    << c.label;
	}
}

// Past the bound the pairing looks back and forgets the lines no earlier
// login needs, or, where the lines are never used again and a look back
// would read far, finds the lines in use in one pass forward, across
// every file of the history; the sessions that span all those lines
// still end right.
TEST_F(Sessions, SessionsAcrossManyLinesEndAsTheyDid)
{
	for (std::int64_t lines : {70000, 300000})
		for (int files : {1, 2}) {
			std::vector<Record> history = {{"X", "early", "", 1},
			    {"Y", "early", "", 2}, {"Z", "early", "", 3}};
			history.reserve(
			    2 * static_cast<std::size_t>(lines) + 5);
			for (std::int64_t i = 0; i < lines; i++) {
				history.push_back(
				    {std::to_string(i), "u", "", 10 + 2 * i});
				history.push_back(
				    {std::to_string(i), "", "", 11 + 2 * i});
			}
			history.push_back({"X", "", "", 3 * lines});
			history.push_back({"Y", "late", "", 4 * lines});
			std::vector<std::string> args = {
			    "sessions", "--json", "--name", "early"};
			if (files == 1) {
				write("wtmp", history);
				args.push_back("wtmp");
			} else {
				auto middle = history.begin() + lines;
				write("wtmp.1", {history.begin(), middle});
				write("wtmp", {middle, history.end()});
				args.insert(args.end(), {"wtmp.1", "wtmp"});
			}
			ToolResult r = run(args);
			ASSERT_EQ(r.status, 0)
			    << lines << " " << files << ": " << r.err;
			EXPECT_EQ(summaries(r.out),
			    (std::vector<std::string>{"early@Z 3-- open",
			        "early@Y 2-" + std::to_string(4 * lines) +
			            " gone",
			        "early@X 1-" + std::to_string(3 * lines) +
			            " logout"}))
			    << lines << " " << files;
		}
}

TEST_F(Sessions, ReadsARegularFileTheReaderAccepts)
{
	write_bytes("ragged", records_bytes({three_records[0]}) + "r");
	std::filesystem::create_directory(path("dir"));
	const struct {
		std::vector<std::string> args;
		const char *message;
	} cases[] = {
	    {{"sessions", "ragged"},
	        "loginrec: ragged: size 41 is not a whole number of 40-byte "
	        "records\n"},
	    {{"sessions", "/dev/zero"},
	        "loginrec: /dev/zero: a character device, not a regular file, "
	        "pipe or FIFO\n"},
	    // A name where a file is expected, as last(1) takes a user's.
	    {{"sessions", "absent"},
	        "loginrec: absent: no such file; to show a user's sessions: "
	        "--name absent\n"},
	    {{"usage", "no one"},
	        "loginrec: no one: no such file; to count a user's time: "
	        "--name 'no one'\n"},
	    {{"lastlog", "alice"},
	        "loginrec: alice: no such file; to show a user's last login: "
	        "--name alice\n"},
	    {{"sessions", "dir/absent"},
	        "loginrec: dir/absent: no such file\n"},
	    {{"sessions", "dir"},
	        "loginrec: dir: a directory, not a file of login records\n"},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args);
		EXPECT_EQ(r.status, 1) << c.args[1];
		EXPECT_EQ(r.err, c.message);
		EXPECT_EQ(r.out, "");
	}
	write("wtmp", day);
	ToolResult from_stdin =
	    run({"sessions", "--json", "-"}, read_file(path("wtmp")));
	EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
	EXPECT_EQ(summaries(from_stdin.out).size(), 2u);
}

// One file given twice, by one name or through a link, or as the
// standard input too, would count every session twice.
// A history that comes through a pipe or a FIFO is copied whole into a
// temporary file of the tool's own and read from its end as a file is:
// alone, among files in time order, judged as a file would be, and
// leaving nothing in the temporary directory.
TEST_F(Sessions, ReadsAHistoryThroughAPipeOrAFifo)
{
	const std::vector<Record> older = {{"tty1", "alice", "", 100},
	    {"pts/0", "bob", "h", 150}, {"~", "shutdown", "", 400}};
	const std::vector<Record> newer = {{"~", "reboot", "", 500},
	    {"tty1", "alice", "", 600}, {"tty1", "", "", 700}};
	write("wtmp.1", older);
	write("wtmp", newer);
	std::filesystem::create_directory(path("spool"));
	ToolEnvironment piped;
	piped.stdin_pipe = true;
	piped.prepare = [](const std::string &dir) {
		return setenv("TMPDIR", (dir + "/spool").c_str(), 1) == 0;
	};
	const std::string older_bytes = read_file(path("wtmp.1"));
	for (const char *command : {"sessions", "usage"}) {
		SCOPED_TRACE(command);
		ToolResult from_files =
		    run({command, "--json", "wtmp.1", "wtmp"});
		ASSERT_EQ(from_files.status, 0) << from_files.err;
		ToolResult alone =
		    run({command, "--json", "-"}, older_bytes, piped);
		EXPECT_EQ(alone.status, 0) << alone.err;
		EXPECT_EQ(alone.out, run({command, "--json", "wtmp.1"}).out);
		ToolResult among =
		    run({command, "--json", "-", "wtmp"}, older_bytes, piped);
		EXPECT_EQ(among.status, 0) << among.err;
		EXPECT_EQ(among.out, from_files.out);
		EXPECT_EQ(among.err, "");
		EXPECT_EQ(entries(path("spool")), std::vector<std::string>{});
	}

	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	pid_t writer = write_to_fifo(path("fifo"), older_bytes);
	ASSERT_GT(writer, 0);
	ToolResult fifo = run({"usage", "--json", "fifo", "wtmp"});
	EXPECT_TRUE(writer_wrote_all(writer));
	EXPECT_EQ(fifo.status, 0) << fifo.err;
	EXPECT_EQ(fifo.out, run({"usage", "--json", "wtmp.1", "wtmp"}).out);

	// Judged as a file: a ragged end, text, a newer history first.
	const struct {
		std::string bytes;
		std::vector<std::string> args;
		int status;
		std::string message;
	} refused[] = {
	    {older_bytes + "r", {"sessions", "-"}, 1,
	        "loginrec: <stdin>: size 121 is not a whole number of 40-byte "
	        "records\n"},
	    {"alice tty1\n", {"usage", "-"}, 1,
	        "loginrec: <stdin>: text, not login records"},
	    {read_file(path("wtmp")), {"sessions", "-", "wtmp.1"}, 0,
	        "loginrec: reading wtmp.1 <stdin>, oldest first"},
	    {older_bytes, {"sessions", "-", "-"}, 2,
	        "loginrec: <stdin> and <stdin> are the same file: give it "
	        "once\n"},
	};
	for (const auto &c : refused) {
		ToolResult r = run(c.args, c.bytes, piped);
		EXPECT_EQ(r.status, c.status) << c.message;
		EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
		EXPECT_EQ(entries(path("spool")), std::vector<std::string>{});
	}

	// A file compressed in a way the tool does not read is named with
	// the pipe that reads it, the other files where they stood but for
	// standard input and those that need a pipe of their own.
	write_bytes("wtmp.2.bz2", "BZh91AY&SY");
	write_bytes("wtmp.3.bz2", "BZh91AY&SY");
	const struct {
		std::vector<std::string> args;
		std::string message;
	} compressed[] = {
	    {{"usage", "wtmp.2.bz2", "wtmp"},
	        "loginrec: wtmp.2.bz2: compressed with bzip2, not login "
	        "records; bzip2 -dc < 'wtmp.2.bz2' | loginrec usage - 'wtmp' "
	        "reads it\n"},
	    {{"list", "wtmp.2.bz2"},
	        "loginrec: wtmp.2.bz2: compressed with bzip2, not login "
	        "records; bzip2 -dc < 'wtmp.2.bz2' | loginrec list - reads "
	        "it\n"},
	    // The command as given, its options kept.
	    {{"usage", "--by", "user,week", "-n", "3", "--name", "a b",
	         "wtmp.2.bz2", "wtmp"},
	        "loginrec: wtmp.2.bz2: compressed with bzip2, not login "
	        "records; bzip2 -dc < 'wtmp.2.bz2' | loginrec usage --by "
	        "user,week --top 3 --name 'a b' - 'wtmp' reads it\n"},
	    {{"sessions", "wtmp.3.bz2", "wtmp.2.bz2", "wtmp"},
	        "loginrec: wtmp.3.bz2: compressed with bzip2, not login "
	        "records; bzip2 -dc < 'wtmp.3.bz2' | loginrec sessions - "
	        "'wtmp' reads it\n"},
	};
	for (const auto &c : compressed) {
		ToolResult r = run(c.args);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, c.message);
	}
}

// A copy that cannot be written whole (here past the file size limit, as
// a full disk would stop it) is the command's failure, and nothing of it
// is left.
TEST_F(Sessions, AHistoryThatCannotBeCopiedIsAFileError)
{
#ifdef LOGINREC_COVERAGE
	GTEST_SKIP() << "the coverage build's counts are written past the file "
	                "size limit too, and it says so on the standard error";
#endif
	std::vector<Record> many(1000, {"tty1", "alice", "", 100});
	write("wtmp", many);
	std::filesystem::create_directory(path("spool"));
	ToolEnvironment env;
	env.stdin_pipe = true;
	env.file_size_limit = 4096;
	env.prepare = [](const std::string &dir) {
		return setenv("TMPDIR", (dir + "/spool").c_str(), 1) == 0;
	};
	ToolResult r = run({"usage", "-"}, read_file(path("wtmp")), env);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err,
	    "loginrec: <stdin>: copying it to a temporary file in " +
	        path("spool") + ": File too large\n");
	EXPECT_EQ(entries(path("spool")), std::vector<std::string>{});
}

// A stream is copied only as far as its bound, so that a stream without
// end cannot fill the disk: past it the command fails, naming the bound,
// and the copy is gone.
TEST_F(Sessions, ACopyOfAStreamStopsAtItsBound)
{
	std::vector<Record> many(1000, {"tty1", "alice", "", 100});
	const std::string bytes = read_file(write("wtmp", many));
	std::filesystem::create_directory(path("spool"));
	ToolEnvironment piped;
	piped.stdin_pipe = true;
	piped.prepare = [](const std::string &dir) {
		return setenv("TMPDIR", (dir + "/spool").c_str(), 1) == 0;
	};
	const struct {
		const char *bound;
		int status;
		std::string err;
	} cases[] = {
	    {"40000", 0, ""},
	    {"39999", 1,
	        "loginrec: <stdin>: copying it to a temporary file in " +
	            path("spool") +
	            ": more than 39999 bytes, the bound --max-copy sets\n"},
	    {"1k", 1, "more than 1024 bytes, the bound --max-copy sets\n"},
	    {"0", 1, "more than 0 bytes"},
	    {"1M", 0, ""},
	    {"1X", 2,
	        "loginrec: usage: --max-copy: 1X: not a size (decimal digits, "
	        "then K, M, G or T for KiB, MiB, GiB or TiB)\n"},
	    {"9223372036854775807K", 2, "not a size"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.bound);
		ToolResult r =
		    run({"usage", "--max-copy", c.bound, "-"}, bytes, piped);
		EXPECT_EQ(r.status, c.status) << r.err;
		if (c.status == 0) {
			EXPECT_EQ(r.err.find("copying"), std::string::npos)
			    << r.err;
		} else {
			EXPECT_NE(r.err.find(c.err), std::string::npos)
			    << r.err;
			EXPECT_EQ(r.out, "");
		}
		EXPECT_EQ(entries(path("spool")), std::vector<std::string>{});
	}
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	pid_t writer = write_to_fifo(path("fifo"), bytes);
	ASSERT_GT(writer, 0);
	ToolResult fifo = run({"sessions", "--max-copy", "2K", "fifo"});
	EXPECT_EQ(fifo.status, 1);
	EXPECT_NE(fifo.err.find("loginrec: fifo: copying it to a temporary "
	                        "file in /"),
	    std::string::npos)
	    << fifo.err;
	EXPECT_TRUE(fifo.err.ends_with(
	    ": more than 2048 bytes, the bound --max-copy sets\n"))
	    << fifo.err;
	kill(writer, SIGKILL);
	waitpid(writer, nullptr, 0);
}

// --max-copy bounds what the run's temporary files hold together: the
// copies of two streams, and the sessions spooled for --reverse.
TEST_F(Sessions, TheCopiesAndSpoolsOfARunShareOneBound)
{
	const std::string first = read_file(write(
	    "first", std::vector<Record>(200, {"tty1", "alice", "", 100})));
	const std::string second = read_file(write(
	    "second", std::vector<Record>(200, {"tty2", "bob", "", 900})));
	std::vector<Record> history;
	for (int i = 0; i < 1000; i++) {
		history.push_back({"tty1", "alice", "", 100 + 2 * i});
		history.push_back({"tty1", "", "", 101 + 2 * i});
	}
	write("wtmp", history);
	const struct {
		std::vector<std::string> args;
		int status;
		std::string err; // how the message ends
	} cases[] = {
	    {{"usage", "--max-copy", "16000", "fifo0", "fifo1"}, 0, ""},
	    {{"usage", "--max-copy", "10K", "fifo0", "fifo1"}, 1,
	        "more than 10240 bytes, the bound --max-copy sets\n"},
	    {{"sessions", "--reverse", "wtmp"}, 0, ""},
	    {{"sessions", "--reverse", "--max-copy", "1K", "wtmp"}, 1,
	        "more than 1024 bytes, the bound --max-copy sets\n"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.args[0] + " " + c.args[2]);
		std::vector<pid_t> writers;
		for (int i = 0; i < 2; i++) {
			std::string name = "fifo" + std::to_string(i);
			ASSERT_EQ(mkfifo(path(name).c_str(), 0600), 0);
			writers.push_back(
			    write_to_fifo(path(name), i == 0 ? first : second));
			ASSERT_GT(writers.back(), 0);
		}
		ToolResult r = run(c.args);
		for (int i = 0; i < 2; i++) {
			kill(writers[static_cast<std::size_t>(i)], SIGKILL);
			waitpid(
			    writers[static_cast<std::size_t>(i)], nullptr, 0);
			unlink(path("fifo" + std::to_string(i)).c_str());
		}
		EXPECT_EQ(r.status, c.status) << r.err;
		if (c.status != 0) {
			EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
			EXPECT_EQ(r.out, "");
		}
	}
}

TEST_F(Sessions, RefusesOneFileGivenTwice)
{
	write("wtmp", day);
	std::filesystem::create_symlink("wtmp", path("link"));
	ToolEnvironment wtmp_on_stdin;
	wtmp_on_stdin.stdin_path = path("wtmp");
	const struct {
		std::vector<std::string> args;
		ToolEnvironment env;
		const char *message;
	} cases[] = {
	    {{"usage", "wtmp", "wtmp"}, {},
	        "loginrec: wtmp and wtmp are the same file: give it once\n"},
	    {{"sessions", "wtmp", "link"}, {},
	        "loginrec: wtmp and link are the same file: give it once\n"},
	    {{"usage", "-", "wtmp"}, wtmp_on_stdin,
	        "loginrec: <stdin> and wtmp are the same file: give it once\n"},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args, "", c.env);
		EXPECT_EQ(r.status, 2) << c.args[1];
		EXPECT_EQ(r.err, c.message);
		EXPECT_EQ(r.out, "");
	}
}

} // namespace
} // namespace test
