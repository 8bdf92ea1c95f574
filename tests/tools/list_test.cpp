// loginrec list as its users run it: the sample as the golden table,
// the fixed columns, the filters, JSON that a JSON library reads back,
// hostile records shown only escaped, and why a file gives nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "foreign_records.hpp"
#include "json_lines.hpp"
#include "labelled.hpp"
#include "run_tool.hpp"
#include "text/escape.hpp"

namespace test {
namespace {

// Runs loginrec on small record files and checks its exit status, standard output and standard
// error. A test writes its files into the fixture's directory, starts the tool with run() and
// compares what came back; the files are named relative to that directory and have to exist before
// the run. The parameterised suites keep a struct per case, with the options to pass and the
// result to expect, and by_label names the tests. Most runs start list; where a rule is shared by
// the reading commands, the same bytes also go through sessions, usage or check.
class List : public ToolTest {};

// A record meant to attack a terminal: escape sequences, a bell, a
// backslash, high bytes, and fields that fill their whole width.
const Record hostile = {"\x1b[2J\x07tt\\", "\x1b]0;pw\x07\x9b",
    "\xff\xfe"
    "evil\r\n\x1b[31mhst",
    1797955757};

// Compares whole outputs byte for byte, so a change of spacing, order or time form in either table
// needs its golden file changed with it.
TEST_F(List, ListsTheSampleAsTheGoldenTable)
{
	for (auto [flag, golden] :
	    {std::pair{"", "list.txt"}, std::pair{"--all", "list-all.txt"}}) {
		std::vector<std::string> args = {"list", LOGINREC_SAMPLE};
		// An empty flag stands for a plain list and must not be passed on: an empty string would
		// reach the tool as an argument of its own. A real flag goes in at index 1, between the
		// command and the file.
		if (*flag != '\0')
			args.insert(args.begin() + 1, flag);
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(
		    r.out, read_file(std::string(GOLDEN_DIR "/") + golden))
		    << golden;
		// The sample is ordinary input, so not even a notice may appear on standard error.
		EXPECT_EQ(r.err, "");
	}
}

// The comparison is of text, not of parsed values, so the order of the members, the spacing and
// the line ends of the JSON have to match the source file too.
TEST_F(List, JsonOfTheSampleIsItsSource)
{
	ToolResult r = run({"list", "--json", LOGINREC_SAMPLE});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, read_file(LOGINREC_SAMPLE_JSON));
}

TEST_F(List, HostileRecordNeverReachesTheTerminalRaw)
{
	// An ordinary record follows the hostile one, so the file also holds a row that needs no
	// escapes.
	write("hostile", {hostile, three_records[0]});
	// JSON doubles the backslash of each escape.
	for (auto [flag, line] : {std::pair{"--all", R"(\x1b[2J\x07tt\x5c)"},
	         std::pair{"--json", R"("line":"\\x1b[2J\\x07tt\\x5c")"}}) {
		ToolResult r = run({"list", flag, "hostile"});
		EXPECT_EQ(r.status, 0) << r.err;
		// The whole output is checked for raw bytes, which covers the name and the host as well;
		// the search after it pins the exact escapes of the line field, where the record's own
		// backslash becomes \x5c and so can't be taken for the start of an escape.
		EXPECT_TRUE(only_safe_bytes(r.out)) << flag << ": " << r.out;
		EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
	}
}

TEST_F(List, ColumnsHaveTheFieldsWidthsAndLongerCellsPushTheRowRight)
{
	write("f",
	    {{"tty1", "al", "h", 0}, {"ttyABCDE", "maintain", "", 0},
	        {"\x1b", "x\\", "0123456789abcdef", 0}});
	ToolResult r = run({"list", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out,
	    "LINE      NAME      HOST              TIME\n"
	    "tty1      al        h                 1970-01-01T00:00:00Z\n"
	    "ttyABCDE  maintain                    1970-01-01T00:00:00Z\n"
	    "\\x1b      x\\x5c     0123456789abcdef  1970-01-01T00:00:00Z\n");

	// Three control bytes grow to 12 characters, more than the 8 of the column. The cell is
	// neither cut nor run into the next one: two spaces still follow, so the name starts after 14
	// characters instead of 10.
	write("wide", {{"\x01\x02\x03", "n", "", 0}});
	r = run({"list", "wide"});
	// Skips the header by taking what follows the first newline.
	EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
	    "\\x01\\x02\\x03  n         "
	    "                  1970-01-01T00:00:00Z\n");
}

// Two layers of quoting are told apart here: the parser takes off the JSON one, and what is left
// must equal the tool's own escape of the field. An escape byte is printed as \\x1b in the JSON
// and parses back to the four characters \x1b.
TEST_F(List, EveryJsonLineParsesBackToTheEscapedFields)
{
	const Record quoting = {"\"\x1b\\", "\x9b\xff", "a\"b\x7f", -5};
	// The last record is blank, and it still has to give a JSON line with an empty name.
	write("f", {quoting, three_records[0], {}});
	ToolResult r = run({"list", "--json", "f"});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<nlohmann::json> lines = json_lines(r.out);
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0]["line"], loginrec::escape(quoting.line));
	EXPECT_EQ(lines[0]["name"], loginrec::escape(quoting.name));
	EXPECT_EQ(lines[0]["host"], loginrec::escape(quoting.host));
	// A time before 1970 stays a plain negative number in JSON.
	EXPECT_EQ(lines[0]["time"], -5);
	EXPECT_EQ(lines[1]["name"], "alice");
	EXPECT_EQ(lines[2]["name"], "");
}

// One set of filter options and the names that should pass it. The options are put before the file
// name as they stand, so each value follows its option as a separate string.
struct FilterCase : Labelled {
	std::vector<std::string> filters;
	std::vector<std::string> names; // listed, in file order
};

class ListFilter : public List,
                   public testing::WithParamInterface<FilterCase> {};

// 2026-12-22T08:00:00Z is 1797926400.
TEST_P(ListFilter, ShowsExactlyTheMatchingRecordsInTableAndJson)
{
	// The times lie around 08:00:00Z to show the edges of a window: root one second before it, bob
	// and the nameless logout exactly on it, the second root at 09:00:00Z and ann later still. Two
	// roots with different hosts let a name filter and a host filter disagree.
	write("f",
	    {{"tty1", "root", "", 1797926399},
	        {"pts/0", "bob", "h", 1797926400},
	        {"pts/1", "root", "h", 1797930000},
	        {"pts/\x1b", "ann", "", 1797940000},
	        {"pts/2", "", "", 1797926400}});
	const FilterCase &c = GetParam();
	std::vector<std::string> args = {"list", "--json"};
	args.insert(args.end(), c.filters.begin(), c.filters.end());
	args.push_back("f");
	ToolResult r = run(args);
	// A filter that matches nothing is still a success: the cases with no names expect status 0
	// and no lines.
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<nlohmann::json> lines = json_lines(r.out);
	std::vector<std::string> names(lines.size());
	std::transform(lines.begin(), lines.end(), names.begin(),
	    [](const nlohmann::json &j) { return j["name"]; });
	EXPECT_EQ(names, c.names);

	// Index 1 holds --json. Replacing just that keeps the filters and the file the same, so the
	// table and the JSON are held to one selection.
	args.erase(args.begin() + 1);
	args.insert(args.begin() + 1, "--all");
	ToolResult table = run(args);
	EXPECT_EQ(table.status, 0) << table.err;
	// The table has one line more than the names, its header; with no match it is the header
	// alone.
	EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'),
	    static_cast<long>(c.names.size()) + 1)
	    << table.out;
}

// Both ends of a window are inclusive: --since 1797926400 keeps bob, and --until 1797926400 keeps
// him too, with the root of one second before. Values given for one option are alternatives, while
// different options must all hold: --host h leaves bob and the second root, and adding the names
// root and ann leaves root alone. The --not- options drop a record that matches any of their
// values. An offset shifts the time, so 09:00:00+01:00 is 08:00:00Z, and a bare date starts at
// midnight, before all five records.
INSTANTIATE_TEST_SUITE_P(Filters, ListFilter,
    testing::Values(
        FilterCase{{"none"}, {}, {"root", "bob", "root", "ann", ""}},
        FilterCase{{"name"}, {"--name", "root"}, {"root", "root"}},
        FilterCase{{"empty_name"}, {"--name", ""}, {""}},
        FilterCase{{"name_is_exact"}, {"--name", "roo"}, {}},
        FilterCase{{"a_name_as_long_as_its_field"}, {"--name", "eightchr"}, {}},
        FilterCase{{"line_escaped"}, {"--line", "pts/\\x1B"}, {"ann"}},
        FilterCase{{"since_iso"}, {"--since", "2026-12-22T08:00:00Z"},
            {"bob", "root", "ann", ""}},
        FilterCase{
            {"until_seconds"}, {"--until", "1797926400"}, {"root", "bob", ""}},
        FilterCase{{"window"},
            {"--since", "1797926400", "--until", "2026-12-22T09:00:00Z"},
            {"bob", "root", ""}},
        FilterCase{{"combined"}, {"--name", "root", "--since", "1797926400"},
            {"root"}},
        FilterCase{{"empty_window"}, {"--since", "1797940001"}, {}},
        FilterCase{{"since_a_date"}, {"--since", "2026-12-22"},
            {"root", "bob", "root", "ann", ""}},
        FilterCase{{"until_a_utc_offset"},
            {"--until", "2026-12-22T09:00:00+01:00"}, {"root", "bob", ""}},
        FilterCase{{"since_a_compact_date"}, {"--since", "20261222"},
            {"root", "bob", "root", "ann", ""}},
        FilterCase{{"until_a_compact_time"}, {"--until", "20261222080000"},
            {"root", "bob", ""}},
        FilterCase{{"until_at_seconds"}, {"--until", "@1797926400"},
            {"root", "bob", ""}},
        // Records hold whole seconds: from within one, the window takes
        // the next on, or that one and those before.
        FilterCase{{"since_within_a_second"},
            {"--since", "2026-12-22T08:00:00.5Z"}, {"root", "ann"}},
        FilterCase{{"until_within_a_second"}, {"--until", "@1797926400.5"},
            {"root", "bob", ""}},
        FilterCase{{"since_a_second_exactly"},
            {"--since", "2026-12-22T08:00:00.000Z"},
            {"bob", "root", "ann", ""}},
        FilterCase{{"any_of_several_names"}, {"--name", "ann", "--name", "bob"},
            {"bob", "ann"}},
        FilterCase{{"host"}, {"--host", "h"}, {"bob", "root"}},
        FilterCase{{"host_a_glob_matches"}, {"--host", "?"}, {"bob", "root"}},
        // A glob may be longer than the field and still match it.
        FilterCase{{"glob_longer_than_the_field"},
            {"--host", "h*****************"}, {"bob", "root"}},
        FilterCase{{"not_a_name"}, {"--not-name", "root"}, {"bob", "ann", ""}},
        FilterCase{{"not_any_of_two_names"},
            {"--not-name", "root", "--not-name", ""}, {"bob", "ann"}},
        FilterCase{{"not_a_line"}, {"--not-line", "pts/0"},
            {"root", "root", "ann", ""}},
        FilterCase{{"not_a_host"}, {"--not-host", "h"}, {"root", "ann", ""}},
        FilterCase{{"a_name_but_not_a_host"},
            {"--name", "root", "--not-host", "h"}, {"root"}},
        FilterCase{{"every_option_and_any_value"},
            {"--host", "h", "--name", "root", "--name", "ann"}, {"root"}},
        FilterCase{{"until_without_a_zone_in_utc"},
            {"--until", "2026-12-22 08:00"}, {"root", "bob", ""}},
        FilterCase{{"short_since_and_until"},
            {"-s", "2026-12-22T08:00:00Z", "-t", "1797930000"},
            {"bob", "root", ""}}),
    by_label);

TEST_F(List, FiltersReadTimesInTheChosenByteOrder)
{
	// The window is one second wide and lies on the record's own time, so root is listed only if
	// the bytes are turned round before the filter compares them.
	auto other = recordio::other_byte_order();
	write_bytes(
	    "f", records_bytes({{"tty1", "root", "", 1797926400}}, other));
	const char *order =
	    other == recordio::ByteOrder::big ? "big" : "little";
	ToolResult r = run({"list", "--byte-order", order, "--since",
	    "2026-12-22T08:00:00Z", "--until", "2026-12-22T08:00:00Z", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("root"), std::string::npos) << r.out;
}

// Every reading command reads a file in the order its times fit, and
// says so; which order that is, the input wing's tests hold.
TEST_F(List, EveryReadingCommandReadsTheOrderTheTimesFit)
{
	// No --byte-order is given here: the command has to find the order from the two times, and
	// must say so at the very start of standard error while still ending with status 0.
	auto other = recordio::other_byte_order();
	const std::string other_name =
	    other == recordio::ByteOrder::big ? "big" : "little";
	const std::string bytes = records_bytes(
	    {{"tty1", "root", "", 1797926400}, {"tty1", "", "", 1797930000}},
	    other);
	write_bytes("f", bytes);
	for (const char *command : {"list", "sessions", "usage"}) {
		ToolResult r = run({command, "--json", "f"});
		EXPECT_EQ(r.status, 0) << command << ": " << r.err;
		EXPECT_TRUE(r.err.starts_with("loginrec: f: times read " +
		    other_name + "-endian: they fit only that order"))
		    << command << ": " << r.err;
		// usage prints totals rather than times, so it is checked by the session's length:
		// 1797930000 - 1797926400 = 3600 seconds. The other commands show the login time itself.
		EXPECT_NE(r.out.find(std::string(command) == "usage"
		                  ? "\"seconds\":3600"
		                  : "1797926400"),
		    std::string::npos)
		    << command << ": " << r.out;
	}
}

// A cell never looks like another: spaces at a field's ends would vanish
// into the padding, so they are escaped there; JSON keeps them.
TEST_F(List, SpacesAtAFieldsEndsAreEscapedInTheTableOnly)
{
	const struct {
		const char *name;
		const char *cell; // the name's cell, before its padding
	} cases[] = {
	    {"root   ", "root\\x20\\x20\\x20"},
	    {"  root", "\\x20\\x20root"},
	    {"        ", "\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20"},
	    {"ro ot", "ro ot"},
	    {" ", "\\x20"},
	};
	// Each name is written to the same file again, so each pass sees a single record.
	for (const auto &c : cases) {
		write("f", {{"tty1", c.name, "", 0}});
		ToolResult table = run({"list", "--no-header", "f"});
		EXPECT_EQ(table.status, 0) << table.err;
		// Takes the 10 characters of the line column, the cell and one character more. That last
		// one must be a space, which shows that the cell ends where expected: for "root   " the
		// three escaped spaces are followed by real padding.
		EXPECT_EQ(table.out.substr(0, 10 + std::strlen(c.cell) + 1),
		    std::string("tty1      ") + c.cell + " ")
		    << table.out;
		ToolResult json = run({"list", "--json", "f"});
		// None of these names holds a character that JSON must escape, so the name can be searched
		// for as it is, with its spaces.
		EXPECT_NE(
		    json.out.find(std::string("\"name\":\"") + c.name + "\""),
		    std::string::npos)
		    << json.out;
	}
}

TEST_F(List, TimeTheCalendarCannotShowIsPrintedAsANumber)
{
	// The largest 64-bit time lies far beyond four-digit years and falls back to its number,
	// without failing the run. The time -1 shows that being negative is no reason for that: it is
	// still a date, one second before 1970.
	write("f", {{"tty1", "root", "", INT64_MAX}, {"tty2", "root", "", -1}});
	ToolResult r = run({"list", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("9223372036854775807"), std::string::npos)
	    << r.out;
	EXPECT_NE(r.out.find("1969-12-31T23:59:59Z"), std::string::npos)
	    << r.out;
}

// No bytes are a whole number of records, namely none, so this is a success and not a size error.
TEST_F(List, EmptyFileListsJustTheHeader)
{
	write_bytes("empty", "");
	ToolResult r = run({"list", "empty"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out.substr(0, 4), "LINE");
	EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

// The cases name the entries dir, ragged and ragx, which the base class has to provide, as nothing
// here makes them; absent must stay missing.
class ListFailure : public ToolFailureTest {};

TEST_P(ListFailure, SaysWhyInOneLineAndExits)
{
	expect_fails_as_told();
}

// The devices have to be turned down by their type before any reading: /dev/zero and /dev/urandom
// have no end, so a tool that read them first would not come back. The ragged file has 41 bytes,
// one more than a single record.
INSTANTIATE_TEST_SUITE_P(Errors, ListFailure,
    testing::Values(ToolFailure{{"missing_file"}, {"list", "absent"}, "", 1,
                        "absent: no such file"},
        ToolFailure{{"directory"}, {"list", "dir"}, "", 1,
            "dir: a directory, not a regular file or FIFO"},
        ToolFailure{{"zero_device"}, {"list", "/dev/zero"}, "", 1,
            "/dev/zero: a character device, not a regular file or FIFO"},
        ToolFailure{{"full_device"}, {"list", "--all", "/dev/full"}, "", 1,
            "/dev/full: a character device"},
        ToolFailure{{"random_device"}, {"list", "/dev/urandom"}, "", 1,
            "/dev/urandom: a character device"},
        ToolFailure{{"ragged_size"}, {"list", "ragged"}, "", 1,
            "ragged: size 41 is not a whole number of 40-byte records"},
        ToolFailure{
            {"name_ending_in_x"}, {"list", "ragx"}, "", 1, "name refused"}),
    by_label);

TEST_F(List, PermissionDeniedIsNamed)
{
	std::string p = write("locked", three_records);
	std::filesystem::permissions(p, std::filesystem::perms::none);
	// Root may open a file whatever its mode, so under root the tool would list the records. The
	// environment asks for the modes to count, and run_tool is called directly to pass it.
	ToolEnvironment as_a_user;
	as_a_user.honour_file_modes = true;
	ToolResult r = run_tool({"list", "locked"}, "", dir(), as_a_user);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: locked: permission denied\n");
}

TEST_F(List, NowIsATime)
{
	// The tool reads the clock later than the test does. The two records lie 1000 seconds before
	// and 100000 seconds after, so a slow start does not change which of them passes.
	std::int64_t now = std::time(nullptr);
	write("f",
	    {{"tty1", "past", "", now - 1000},
	        {"tty2", "later", "", now + 100000}});
	ToolResult r = run({"list", "--no-header", "--until", "now", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("past"), std::string::npos) << r.out;
	EXPECT_EQ(r.out.find("later"), std::string::npos) << r.out;
}

TEST_F(List, TableWithoutHeaderOrInTheLocalZone)
{
	write("f", {{"tty1", "root", "", 1797926400}});
	// TZ strings count hours west of Greenwich as positive: CET-1 is one hour ahead of UTC and
	// turns 08:00 into 09:00+01:00, while EST5 is five hours behind and gives 03:00-05:00.
	const struct {
		std::vector<std::string> options;
		const char *tz;
		std::string out;
	} cases[] = {
	    {{"--no-header"}, "UTC0",
	        "tty1      root                        2026-12-22T08:00:00Z\n"},
	    {{"--no-header", "--local"}, "CET-1",
	        "tty1      root                        "
	        "2026-12-22T09:00:00+01:00\n"},
	    {{"--local"}, "EST5",
	        "LINE      NAME      HOST              TIME\n"
	        "tty1      root                        "
	        "2026-12-22T03:00:00-05:00\n"},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = {"list"};
		args.insert(args.end(), c.options.begin(), c.options.end());
		args.push_back("f");
		// Has to come before run(), so that the tool starts with the zone of this case.
		setenv("TZ", c.tz, 1);
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.out, c.out) << c.tz;
	}
	// The variable belongs to the whole test process, so it is taken away again for the tests that
	// run after this one. The checks in the loop are EXPECTs, which let a failing case still get
	// here.
	unsetenv("TZ");
}

TEST_F(List, ListsSeveralFilesInTurnUnderOneHeader)
{
	write("a", {{"tty1", "alice", "", 100}});
	write("b", {{"tty2", "bob", "", 200}, {"tty3", "carol", "", 300}});
	ToolResult r = run({"list", "--no-header", "a", "b"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
	EXPECT_LT(r.out.find("alice"), r.out.find("carol")) << r.out;
	// Files are read in the order given and the first that fails ends the run: alice from a is
	// already printed, b after the missing file is not read, and the status is 1.
	ToolResult missing = run({"list", "--json", "a", "nothing", "b"});
	EXPECT_EQ(missing.status, 1);
	EXPECT_EQ(missing.err, "loginrec: nothing: no such file\n");
	EXPECT_NE(missing.out.find("alice"), std::string::npos) << missing.out;
	EXPECT_EQ(missing.out.find("bob"), std::string::npos) << missing.out;
}

TEST_F(List, ReadsStandardInputForDash)
{
	// The second argument of run() becomes the tool's standard input. JSON has no header, so three
	// records are three lines.
	ToolResult r =
	    run({"list", "--json", "-"}, records_bytes(three_records));
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
}

TEST_F(List, ReadsAFifoToItsEnd)
{
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	std::string bytes = records_bytes(three_records);
	// Opening a FIFO waits for the other end, so the writer has to be a process of its own,
	// started before the tool. The ASSERT stops the test if it could not start, since the tool
	// would then wait for a writer that does not come.
	pid_t writer = write_to_fifo(path("fifo"), bytes);
	ASSERT_GT(writer, 0);
	ToolResult r = run({"list", "--json", "fifo"});
	// Checks that the tool took all the bytes instead of closing the FIFO early.
	EXPECT_TRUE(writer_wrote_all(writer));
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
}

// The GNU/Linux layout at the same default path: told apart by its
// records, never by its size alone.
struct LayoutCase : Labelled {
	std::string bytes;
	std::vector<std::string> options;
	int status;
	std::string message; // within stderr; empty: none
	long rows;           // lines after the header
};

// The sizes are chosen to fit both layouts: 5 records of 384 bytes are 1920 bytes, which is also
// 48 records of 40, and 96 records of 40 are 3840 bytes, also 10 of 384. Three foreign records are
// 1152 bytes, no multiple of 40, and must still be named as foreign rather than refused for their
// size. The 1920 zero bytes fit both as well and are read as empty slots.
std::vector<LayoutCase> layout_cases()
{
	const auto big = recordio::ByteOrder::big;
	const auto little = recordio::ByteOrder::little;
	const std::string five = foreign_bytes(five_foreign_records, little);
	const std::vector<ForeignRecord> three(
	    five_foreign_records.begin(), five_foreign_records.begin() + 3);
	const std::vector<Record> ordinary(48, three_records[1]);
	std::vector<Record> ninety_six(96, three_records[2]);
	const std::string looks_like =
	    "looks like 5 records of the 384-byte layout GNU/Linux systems "
	    "write, not 40-byte login records";
	return {
	    {{"foreign_little_endian"}, five, {}, 1, "f: " + looks_like, 0},
	    {{"foreign_big_endian"}, foreign_bytes(five_foreign_records, big),
	        {}, 1, "f: " + looks_like, 0},
	    {{"foreign_not_a_whole_number_of_records"},
	        foreign_bytes(three, little), {}, 1,
	        "f: looks like 3 records of the 384-byte layout", 0},
	    {{"foreign_read_anyway"}, five, {"--no-layout-check", "--all"}, 0,
	        "", 48},
	    {{"all_zero_48_free_slots"}, std::string(1920, '\0'), {"--all"}, 0,
	        "", 48},
	    {{"ordinary_48_records"}, records_bytes(ordinary), {}, 0, "", 48},
	    {{"ordinary_96_records"}, records_bytes(ninety_six), {}, 0, "", 96},
	};
}

class ListLayout : public List,
                   public testing::WithParamInterface<LayoutCase> {};

TEST_P(ListLayout, ForeignFilesAreNamedAndOrdinaryOnesListed)
{
	const LayoutCase &c = GetParam();
	write_bytes("f", c.bytes);
	std::vector<std::string> args = {"list"};
	args.insert(args.end(), c.options.begin(), c.options.end());
	args.push_back("f");
	ToolResult r = run(args);
	EXPECT_EQ(r.status, c.status) << r.err;
	// An empty message asks for a silent standard error; a check for containing it would pass on
	// anything.
	if (c.message.empty())
		EXPECT_EQ(r.err, "");
	else
		EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
	long lines = std::count(r.out.begin(), r.out.end(), '\n');
	// A listing has its header to take off. A refused file must print nothing at all, not even the
	// header, so there the lines are compared as they are.
	EXPECT_EQ(c.status == 0 ? lines - 1 : lines, c.rows) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ListLayout, testing::ValuesIn(layout_cases()), by_label);

// Every command that reads records names the layout, for a file of
// three records (not a whole number of 40-byte ones) as for five, and
// for the file redirected to standard input and given as "-".
TEST_F(List, ForeignFilesAreNamedByEveryCommandFromAFileOrStandardInput)
{
	const auto little = recordio::ByteOrder::little;
	const std::vector<ForeignRecord> three(
	    five_foreign_records.begin(), five_foreign_records.begin() + 3);
	const std::pair<std::string, std::string> files[] = {
	    {foreign_bytes(five_foreign_records, little),
	        "looks like 5 records"},
	    {foreign_bytes(three, little), "looks like 3 records"}};
	// Two files, three commands and two ways of giving the file make twelve runs; the trace names
	// the one that failed.
	for (const auto &[bytes, looks_like] : files)
		for (const char *command : {"list", "sessions", "check"})
			for (bool redirected : {false, true}) {
				SCOPED_TRACE(std::string(command) + " " +
				    looks_like + (redirected ? " on -" : ""));
				write_bytes("f", bytes);
				ToolResult r = redirected
				    ? run({command, "-"}, bytes)
				    : run({command, "f"});
				EXPECT_EQ(r.status, 1) << r.err;
				// The findings of check are its result and go to standard output, while list and
				// sessions report on standard error. Both sides of the choice are strings in r, so
				// the reference needs no copy.
				const std::string &said =
				    std::string(command) == "check" ? r.out
				                                    : r.err;
				EXPECT_NE(said.find(looks_like +
				              std::string(" of the 384-byte")),
				    std::string::npos)
				    << r.out << r.err;
			}
}

// Files that hold no login records at all are named for what they are,
// by every reading command, before anything is listed.
struct ContentCase : Labelled {
	std::string bytes;
	const char *says; // within the message, after "f: "
};

class ListContent : public ToolTest,
                    public testing::WithParamInterface<ContentCase> {};

TEST_P(ListContent, IsNamedInsteadOfListedAsRecords)
{
	const ContentCase &c = GetParam();
	write_bytes("f", c.bytes);
	for (const char *command : {"list", "sessions"}) {
		ToolResult r = run({command, "f"});
		EXPECT_EQ(r.status, 1) << command;
		EXPECT_EQ(r.out, "") << command;
		// Searching backwards from position 0 can match just at the start, so this says that
		// standard error begins with the text.
		EXPECT_EQ(
		    r.err.rfind(std::string("loginrec: f: ") + c.says, 0), 0u)
		    << command << ": " << r.err;
	}
	ToolResult checked = run({"check", "f"});
	EXPECT_EQ(checked.status, 1);
	EXPECT_NE(checked.out.find(std::string("content: ") + c.says),
	    std::string::npos)
	    << checked.out;
	// The file is no history with a torn end, so check must not advise cutting it with head -c.
	EXPECT_EQ(checked.out.find("head -c"), std::string::npos)
	    << checked.out;
	// Text is read as records when asked; compressed data never is,
	// and the pipe advised keeps the command's options, flags as flags.
	ToolResult anyway = run({"list", "--no-layout-check", "--all", "f"});
	// The start of the case's own message picks the branch, so a new compressed case has to begin
	// with that word.
	if (std::string(c.says).starts_with("compressed")) {
		EXPECT_EQ(anyway.status, 1);
		EXPECT_NE(
		    anyway.err.find(
		        "| loginrec list --all --no-layout-check - reads it"),
		    std::string::npos)
		    << anyway.err;
	} else {
		// The status is left unchecked, because text read as records may still be refused for its
		// size. All that is asked is that its content is no longer the reason.
		EXPECT_EQ(
		    anyway.err.find("not login records"), std::string::npos)
		    << anyway.err;
	}
}

std::vector<ContentCase> content_cases()
{
	std::string json = read_file(LOGINREC_SAMPLE_JSON);
	std::string long_json;
	// Repeats the whole sample until it passes 4096 bytes, so the message must give that limit and
	// not the file's size, as it does for the 120 bytes below. The sample must not be empty, or
	// the loop would not end.
	while (long_json.size() <= 4096)
		long_json += json;
	// The 120 letters are exactly three records of 40 bytes, so their size gives no hint and the
	// missing zero byte must. The bzip2 case has a real signature followed by plain JSON, so it
	// has to be known by its first bytes, before the check for text and without unpacking.
	return {
	    {{"json_lines"}, long_json,
	        "text, not login records: no zero byte in its first 4096 "
	        "bytes, where records have them; it starts as the JSON that "
	        "loginrec make turns into records: loginrec make -o RECORDS "
	        "'f'"},
	    {{"json_of_three_records"}, json.substr(0, json.find('\n') + 1),
	        "text, not login records"},
	    {{"text_of_a_whole_number_of_records"}, std::string(120, 't'),
	        "text, not login records: no zero byte in its first 120 "
	        "bytes"},
	    // gzip, xz and zstd files are read as they lie
	    // (compressed_test.cpp).
	    {{"bzip2"}, "BZh91AY&SY" + json,
	        "compressed with bzip2, not login records; bzip2 -dc < 'f' | "
	        "loginrec "},
	};
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ListContent, testing::ValuesIn(content_cases()), by_label);

} // namespace
} // namespace test
