// loginrec make's intake: what list --json prints comes back byte for
// byte, in every byte order, read from a file, a FIFO or standard input,
// as jq prints it too; bad input is refused naming its line and column,
// and nothing is written.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "labelled.hpp"
#include "make_fixture.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

namespace fs = std::filesystem;

// A record whose fields hold escape sequences, high bytes and a
// backslash, and fill their whole width.
const Record hostile = {"\x1b[2J\x07tt\\", "\x1b]0;pw\x07\x9b",
    "\xff\xfe"
    "evil\r\n\x1b[31mhst",
    1797955757};

// The raw string hands make a doubled backslash, which JSON reads as one, so the name reaches the
// field decoder as \x4a\x4A and becomes JJ. The host holds one escape in lower case and one of
// mixed case, and gives a backslash and the byte 0xff. The keys left out, line and time, come out
// as an empty field and 0.
TEST_F(Make, AcceptsEitherCaseOfHexDigit)
{
	ToolResult r = run({"make", "-o", "out"},
	    R"({"name":"\\x4a\\x4A","host":"\\x5c\\xfF"})"
	    "\n");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(
	    read_file(path("out")), records_bytes({{"", "JJ", "\\\xff", 0}}));
}

TEST_F(Make, TakesALineOfTheLongestLengthAllowed)
{
	// The object is 15 bytes, so 65521 spaces go in to make 65536. They go in after the opening
	// brace, where they count towards the length of the value itself; the same object one byte
	// longer would be over the limit that the object_too_long row below meets.
	std::string line = R"({"name":"root"})";
	line.insert(1, std::size_t{64} * 1024 - line.size(), ' ');
	// The second copy ends without a newline, so this also shows that the last record needs none.
	ToolResult r = run({"make", "-o", "out"}, line + "\n" + line);
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")),
	    records_bytes({{"", "root", "", 0}, {"", "root", "", 0}}));
}

// A write to standard output that fails, to the full device or to a
// closed descriptor, is an error of every command and of --help and
// --version, each row reported on its own.
struct FailedOutput : Labelled {
	// The command line after the program's name; its first word also labels a failed check.
	std::vector<std::string> args;
	bool full; // to the full device, else to a closed descriptor
	// The system's text for the error, which must end the one line on standard error: no space for
	// the full device, a bad descriptor for the closed one.
	const char *reason;
};

class FailedStandardOutput : public Make,
                             public testing::WithParamInterface<FailedOutput> {
};

// Each row runs one command with its output broken and wants exit status 1 and exactly one line of
// complaint. Help and version are held to the same rule as the commands that handle records.
TEST_P(FailedStandardOutput, IsAnError)
{
	const FailedOutput &c = GetParam();
	// The list and check rows name this file, so that they have good records to print and nothing
	// but the output can fail.
	write("f", three_records);
	ToolEnvironment env;
	// The rows with a closed descriptor run with this value; the rows with a full device replace
	// it below.
	env.stdout_path = "-";
	if (c.full) {
		env.stdout_path = full_device_in(dir());
		// An empty path means that no full device could be had, so the row is skipped rather than
		// failed.
		if (env.stdout_path.empty()) {
			GTEST_SKIP() << "no /dev/full here, and making one "
			                "needs root";
		}
	}
	// The JSON lines are there for the make rows, which name no input file and so read standard
	// input.
	ToolResult r = run(c.args, json_records(3), env);
	EXPECT_EQ(r.status, 1) << c.args[0] << " > " << env.stdout_path;
	EXPECT_EQ(r.err,
	    std::string("loginrec: standard output: ") + c.reason + "\n");
}

// The labels become the names of the tests, so each must differ from the others and hold nothing
// but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Make, FailedStandardOutput,
    testing::Values(FailedOutput{{"make_to_a_full_device"}, {"make"}, true,
                        "No space left on device"},
        FailedOutput{{"make_to_a_closed_descriptor"}, {"make"}, false,
            "Bad file descriptor"},
        FailedOutput{{"list_to_a_full_device"}, {"list", "f"}, true,
            "No space left on device"},
        FailedOutput{{"list_json_to_a_closed_descriptor"},
            {"list", "--json", "f"}, false, "Bad file descriptor"},
        FailedOutput{{"check_to_a_full_device"}, {"check", "f"}, true,
            "No space left on device"},
        FailedOutput{{"help_to_a_full_device"}, {"--help"}, true,
            "No space left on device"},
        FailedOutput{{"help_of_make_to_a_closed_descriptor"},
            {"make", "--help"}, false, "Bad file descriptor"},
        FailedOutput{{"version_to_a_full_device"}, {"--version"}, true,
            "No space left on device"},
        FailedOutput{{"version_to_a_closed_descriptor"}, {"--version"}, false,
            "Bad file descriptor"}),
    by_label);

// A time written as the tables show it, in UTC, with an offset as
// --local shows it, or as its number after an @, makes the record the
// number makes: a history fixed up by hand reads as it prints.
TEST_F(Make, TakesATimeAsTheTablesShowIt)
{
	// The record made from the plain number is the yardstick: 1797930000 is 2026-12-22 09:00:00 in
	// UTC.
	ToolResult by_number = run({"make"},
	    R"({"line":"tty1","name":"ann","time":1797930000})"
	    "\n");
	ASSERT_EQ(by_number.status, 0) << by_number.err;
	// Each form names that same second. 10:00 at +01:00 loses an hour and 03:00 at -06:00 gains
	// six; 08:40:28 at -00:19:32 gains 19 minutes and 32 seconds, which shows that an offset may
	// carry seconds.
	for (const char *shown : {"2026-12-22T09:00:00Z",
	         "2026-12-22T10:00:00+01:00", "2026-12-22T03:00:00-06:00",
	         "2026-12-22T08:40:28-00:19:32", "@1797930000"}) {
		ToolResult r = run({"make"},
		    std::string(R"({"line":"tty1","name":"ann","time":")")
		        .append(shown)
		        .append("\"}\n"));
		EXPECT_EQ(r.status, 0) << shown << ": " << r.err;
		EXPECT_EQ(r.out, by_number.out) << shown;
	}
	// The other direction: the record is listed as a table, which must show the form that was
	// accepted above.
	write_bytes("listed", by_number.out);
	ToolResult table = run({"list", "listed"});
	EXPECT_NE(table.out.find("2026-12-22T09:00:00Z"), std::string::npos)
	    << table.out;
}

TEST_F(Make, JsonRoundTripGivesBackTheSameBytes)
{
	// The records cover escapes and high bytes, a record with every field empty, and a negative
	// time. The strings with zeros inside are built with an explicit length, since a plain literal
	// would end at the first zero and lose the bytes after it.
	std::string original =
	    records_bytes({hostile, {}, three_records[1], {"a", "b", "c", -1},
	        // Bytes after each terminating zero, which check reports.
	        {std::string("ab\0cd", 5), std::string("r\0\0\0\0\0\0z", 8),
	            std::string("\0x", 2), 7}});
	write_bytes("orig", original);
	ToolResult listed = run({"list", "--json", "orig"});
	// The listing is the input of both runs below, so there is no point in going on without it.
	ASSERT_EQ(listed.status, 0) << listed.err;

	ToolResult made = run({"make", "-o", "copy"}, listed.out);
	EXPECT_EQ(made.status, 0) << made.err;
	EXPECT_EQ(read_file(path("copy")), original);
	// The same input without -o must give the same bytes on standard output as it gave in the
	// file.
	ToolResult to_stdout = run({"make"}, listed.out);
	EXPECT_EQ(to_stdout.out, original);
}

TEST_F(Make, ByteOrderOptionReadsAndWritesEveryOrder)
{
	// Native is the same as one of the other two on a given host, but it is a value of the option
	// in its own right and so has its own row.
	const struct {
		const char *order;
		recordio::ByteOrder bo;
	} orders[] = {{"native", recordio::ByteOrder::native},
	    {"big", recordio::ByteOrder::big},
	    {"little", recordio::ByteOrder::little}};
	for (const auto &[order, bo] : orders) {
		write_bytes("f", records_bytes({three_records[2]}, bo));
		ToolResult r =
		    run({"list", "--json", "--byte-order", order, "f"});
		EXPECT_EQ(r.status, 0) << r.err;
		// The number itself is checked, because comparing the files alone would pass if list and
		// make both ignored the option: two equal mistakes would cancel out in the round trip.
		EXPECT_NE(r.out.find("\"time\":1766423600"), std::string::npos)
		    << order << ": " << r.out;

		ToolResult made =
		    run({"make", "--byte-order", order, "-o", "g"}, r.out);
		EXPECT_EQ(made.status, 0) << made.err;
		EXPECT_EQ(read_file(path("g")), read_file(path("f"))) << order;
	}
}

class MakeFailure : public ToolFailureTest {};

TEST_P(MakeFailure, SaysWhereTheInputIsWrongAndWritesNothing)
{
	expect_fails_as_told();
}

INSTANTIATE_TEST_SUITE_P(Errors, MakeFailure,
    testing::Values(ToolFailure{{"field_too_long"}, {"make", "-o", "out"},
                        good_line + "\n" + R"({"name":"ninechars"})" + "\n", 2,
                        "<stdin>:2:1: name is longer than 8 bytes"},
        ToolFailure{{"bad_json"}, {"make", "-o", "out"},
            good_line + "\n{\"line\":\n", 2, "<stdin>:3:1: bad JSON"},
        ToolFailure{{"time_out_of_range"}, {"make", "-o", "out"},
            R"({"time":9223372036854775808})", 2,
            "<stdin>:1:9: time is out of range"},
        ToolFailure{{"time_not_an_integer"}, {"make", "-o", "out"},
            R"({"time":1.5})", 2, "<stdin>:1:9: time is not an integer"},
        ToolFailure{{"time_too_large_a_number"}, {"make", "-o", "out"},
            R"({"time":1e30})", 2, "<stdin>:1:9: time is out of range"},
        ToolFailure{{"time_a_string"}, {"make", "-o", "out"},
            R"({"time":"now"})", 2,
            "<stdin>:1:9: time is not an integer, nor a time as the tables "
            "show it (2026-12-22T09:00:00Z)"},
        // Said where the value starts, on its own line too.
        ToolFailure{{"time_a_string_on_a_line_of_its_own"},
            {"make", "-o", "out"},
            "{\"line\":\"tty1\",\n  \"time\" :\n   \"soon\"}", 2,
            "<stdin>:3:4: time is not an integer"},
        ToolFailure{{"time_an_empty_string"}, {"make", "-o", "out"},
            R"({"time":""})", 2, "<stdin>:1:9: time is not an integer"},
        ToolFailure{{"time_shown_in_no_form_the_tables_print"},
            {"make", "-o", "out"}, R"({"time":"2026-12-22 09:00"})", 2,
            "<stdin>:1:9: time is not an integer"},
        ToolFailure{{"unknown_key"}, {"make", "-o", "out"},
            R"({"user":"root"})", 2, "<stdin>:1:1: unknown key \"user\""},
        ToolFailure{{"key_that_begins_with_a_known_one"}, {"make", "-o", "out"},
            R"({"names":"root"})", 2, "<stdin>:1:1: unknown key \"names\""},
        ToolFailure{{"malformed_escape"}, {"make", "-o", "out"},
            R"({"host":"a\\x4"})", 2,
            "<stdin>:1:1: host has a malformed hex escape"},
        ToolFailure{{"duplicate_key"}, {"make", "-o", "out"},
            R"({"name":"a","name":"b"})", 2,
            "<stdin>:1:1: duplicate key \"name\""},
        ToolFailure{{"object_too_long"}, {"make", "-o", "out"},
            good_line + "\n {\"name\":\"" +
                std::string(std::size_t{64} * 1024, 'a') + "\"}\n",
            2, "<stdin>:2:2: a value longer than 65536 bytes"},
        ToolFailure{{"not_an_object"}, {"make", "-o", "out"}, "[1,2]", 2,
            "<stdin>:1:1: not a JSON object"},
        ToolFailure{{"time_with_a_fraction_of_zero"}, {"make", "-o", "out"},
            R"({"time":1.0})", 2, "<stdin>:1:9: time is not an integer"},
        ToolFailure{{"time_with_an_exponent"}, {"make", "-o", "out"},
            R"({"time":1e3})", 2, "<stdin>:1:9: time is not an integer"},
        ToolFailure{{"time_negative_zero"}, {"make", "-o", "out"},
            R"({"time":-0.0})", 2, "<stdin>:1:9: time is not an integer"},
        ToolFailure{{"lone_low_surrogate"}, {"make", "-o", "out"},
            R"({"name":"\udc00"})", 2,
            "<stdin>:1:1: name holds a lone UTF-16 surrogate"},
        ToolFailure{{"lone_high_surrogate"}, {"make", "-o", "out"},
            R"({"name":"\ud800"})", 2,
            "<stdin>:1:10: bad JSON: The surrogate pair"},
        ToolFailure{{"raw_tab_in_a_string"}, {"make", "-o", "out"},
            "{\"name\":\"a\tb\"}", 2,
            "<stdin>:1:11: a raw control byte 0x09 (escape it, as "
            "list --json does)"},
        ToolFailure{{"byte_order_mark"}, {"make", "-o", "out"},
            "\xef\xbb\xbf" + good_line, 2,
            "<stdin>:1:1: a UTF-8 byte-order mark"},
        ToolFailure{{"zero_byte_after_the_object"}, {"make", "-o", "out"},
            std::string(R"({"name":"a"})") + '\0' + "junk\n", 2,
            "<stdin>:1:13: bad JSON: a zero byte"},
        ToolFailure{{"missing_input"}, {"make", "-o", "out", "absent.jsonl"},
            "", 1, "absent.jsonl: no such file"}),
    by_label);

// make's input is opened as the reading commands open a file: a device a
// link names is refused without being opened, a FIFO is read.
TEST_F(Make, TakesItsInputFromAFileOrFifoButNoDevice)
{
	std::string before = read_file(write("out", three_records));
	// Making a device node needs root, so this half is left out for other users; the FIFO half
	// runs for everyone.
	if (running_as_root()) {
		ASSERT_EQ(
		    mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)),
		    0);
		fs::create_symlink("null", path("in"));
		ToolResult r = run({"make", "-o", "out", "in"});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err,
		    "loginrec: in: a character device, not a regular file or "
		    "FIFO; nothing changed\n");
		// The target existed before the run, so a refusal must leave its old records in place.
		EXPECT_EQ(read_file(path("out")), before);
	}
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	std::string json = json_records(2);
	// Opening a FIFO waits for the other end, so the writer has to be a process of its own,
	// started before make runs.
	pid_t writer = write_to_fifo(path("fifo"), json);
	ASSERT_GT(writer, 0);
	ToolResult r = run({"make", "-o", "out", "fifo"});
	EXPECT_TRUE(writer_wrote_all(writer));
	EXPECT_EQ(r.status, 0) << r.err;
	// Two records of 40 bytes each.
	EXPECT_EQ(read_file(path("out")).size(), 80u);
}

TEST_F(Make, DeepNestingIsRefusedOnASmallStack)
{
	ToolEnvironment small_stack;
	// 3 MiB of stack, little enough that a parser which recurses for each bracket without a bound
	// is put to the test.
	small_stack.stack_limit = rlim_t{3072} * 1024;
	// The first input is 65536 bytes, so the length limit does not stop it before the depth limit.
	// The column told is one past the bracket that goes too deep: bracket 65 gives 66. In the
	// second input the object is itself a level, so bracket 64, at column 72, is too deep and 73
	// is told. The third has the object and 63 brackets, exactly 64 levels, so it passes the depth
	// check and fails for its type.
	const struct {
		std::string input;
		const char *message;
	} cases[] = {
	    {std::string(65536, '['),
	        "loginrec: <stdin>:1:66: nested more than 64 levels deep; "
	        "nothing "
	        "changed\n"},
	    {"{\"name\":" + std::string(30000, '[') + std::string(30000, ']') +
	            "}",
	        "loginrec: <stdin>:1:73: nested more than 64 levels deep; "
	        "nothing "
	        "changed\n"},
	    {"{\"name\":" + std::string(63, '[') + std::string(63, ']') + "}",
	        "loginrec: <stdin>:1:1: name is not a string; nothing "
	        "changed\n"},
	};
	for (const auto &c : cases) {
		ToolResult r =
		    run({"make", "-o", "out"}, c.input + "\n", small_stack);
		EXPECT_EQ(r.status, 2) << r.err;
		EXPECT_EQ(r.err, c.message);
		// Neither the target nor any other file may appear in the directory.
		EXPECT_EQ(entries(), std::vector<std::string>{});
	}
}

TEST_F(Make, TakesWhatJqPrints)
{
	// An object may span lines, and two may share a line with or without a space between them:
	// where a value ends is settled by its braces and not by a newline.
	const struct {
		const char *label;
		std::string input;
	} cases[] = {
	    {"pretty",
	        "{\n  \"line\": \"tty1\",\n  \"name\": \"root\",\n"
	        "  \"host\": \"\",\n  \"time\": 1\n}\n{\n  \"name\": "
	        "\"bob\",\n  \"time\": 2\n}\n"},
	    {"side_by_side",
	        R"({"line":"tty1","name":"root","time":1} )"
	        R"({"name":"bob","time":2})"},
	    {"no_space_between",
	        R"({"line":"tty1","name":"root","time":1})"
	        R"({"name":"bob","time":2})"},
	};
	const std::string expected =
	    records_bytes({{"tty1", "root", "", 1}, {"", "bob", "", 2}});
	for (const auto &c : cases) {
		ToolResult r = run({"make", "-o", "out"}, c.input);
		EXPECT_EQ(r.status, 0) << c.label << ": " << r.err;
		EXPECT_EQ(read_file(path("out")), expected) << c.label;
	}
	ToolResult bad = run(
	    {"make", "-o", "out"}, "{\n  \"name\": \"a\",\n  \"time\": x\n}\n");
	EXPECT_EQ(bad.status, 2);
	EXPECT_EQ(bad.err,
	    "loginrec: <stdin>:3:11: bad JSON: Invalid value; nothing "
	    "changed\n");
}

TEST_F(Make, SkipsBlankLines)
{
	// Blank lines come before, between and after the records, one of them made of a space, a tab
	// and a carriage return. The two equal records are both kept, which gives 80 bytes.
	ToolResult r = run({"make", "-o", "out"},
	    "\n" + json_records(1) + " \t\r\n\n" + json_records(1) + "\n\n");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")).size(), 80u);
}

TEST_F(Make, DashIsTheStandardStreamForInputAndOutput)
{
	write_bytes("in.jsonl", json_records(2));
	// The first form reads the file, the other two read standard input, and the last leaves out
	// -o.
	const std::vector<std::string> forms[] = {
	    {"make", "-o", "-", "in.jsonl"},
	    {"make", "-o", "-", "-"},
	    {"make", "-"},
	};
	for (const auto &args : forms) {
		// The same two records wait in the file and on standard input, so 80 bytes also shows that
		// no more than one of them was read.
		ToolResult r = run(args, json_records(2));
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.out.size(), 80u) << args.back();
		EXPECT_FALSE(fs::exists(path("-")));
	}
}

TEST_F(Make, RefusesToWriteRecordsToATerminal)
{
	ToolEnvironment terminal;
	// Opening this device gives a new pseudoterminal, so the test needs no terminal of its own to
	// run at.
	terminal.stdout_path = "/dev/ptmx";
	ToolResult r = run({"make"}, json_records(2), terminal);
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.err,
	    "loginrec: standard output is a terminal: give -o FILE, or "
	    "redirect it\n");
}

// Started with no input, at a terminal, make says what it reads and
// how to give it, instead of waiting for lines or naming a device.
TEST_F(Make, SaysWhatItReadsWhenItsInputIsATerminal)
{
	ToolEnvironment terminal;
	terminal.stdin_path = "/dev/ptmx";
	// Standard input is meant both when no file is given and when a dash is, and the answer must
	// be the same.
	for (const std::vector<std::string> &args :
	    {std::vector<std::string>{"make", "-o", "out"},
	        std::vector<std::string>{"make", "-o", "out", "-"}}) {
		ToolResult r = run(args, "", terminal);
		EXPECT_EQ(r.status, 2);
		EXPECT_EQ(r.err,
		    "loginrec: standard input is a terminal: make reads JSON "
		    "lines, as list --json prints them; give a file, or pipe "
		    "them in, as in 'loginrec list --json FILE | loginrec make "
		    "-o OUT'; nothing changed\n");
		EXPECT_FALSE(fs::exists(path("out")));
	}
}

} // namespace
} // namespace test
