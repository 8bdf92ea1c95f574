// The loginrec tool as its users run it: the output on the sample,
// hostile records, the JSON round trip, and every error and exit status.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "record_test.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

// Runs loginrec in both directions: list turns record files into a table or JSON, and make turns
// that JSON back into records that must equal the bytes they came from. The tests write their
// input through the fixture, run the tool and compare its status, its output and the files it
// wrote. The failures share one table and one test, whose fixture prepares the files that cases
// name. For check, a file is put together by hand with bytes changed after encoding, to see what
// it reports.
class Loginrec : public ToolTest {};

// A record meant to attack a terminal: escape sequences, a bell, a
// backslash, high bytes, and fields that fill their whole width.
const Record hostile = {"\x1b[2J\x07tt\\", "\x1b]0;pw\x07\x9b",
    "\xff\xfe"
    "evil\r\n\x1b[31mhst",
    1797955757};

TEST_F(Loginrec, ListsTheSampleAsTheGoldenTable)
{
	for (auto [flag, golden] :
	    {std::pair{"", "list.txt"}, std::pair{"--all", "list-all.txt"}}) {
		std::vector<std::string> args = {"list", LOGINREC_SAMPLE};
		if (*flag != '\0')
			args.insert(args.begin() + 1, flag);
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(
		    r.out, read_file(std::string(GOLDEN_DIR "/") + golden))
		    << golden;
		EXPECT_EQ(r.err, "");
	}
}

TEST_F(Loginrec, JsonOfTheSampleIsItsSource)
{
	ToolResult r = run({"list", "--json", LOGINREC_SAMPLE});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, read_file(LOGINREC_SAMPLE_JSON));
}

TEST_F(Loginrec, HostileRecordNeverReachesTheTerminalRaw)
{
	write("hostile", {hostile, three_records[0]});
	// JSON doubles the backslash of each escape.
	for (auto [flag, line] : {std::pair{"--all", R"(\x1b[2J\x07tt\x5c)"},
	         std::pair{"--json", R"("line":"\\x1b[2J\\x07tt\\x5c")"}}) {
		ToolResult r = run({"list", flag, "hostile"});
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_TRUE(only_safe_bytes(r.out)) << flag << ": " << r.out;
		EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
	}
}

TEST_F(Loginrec, JsonRoundTripGivesBackTheSameBytes)
{
	// The records cover fields with no terminating zero, a blank record, an ordinary one and a
	// negative time. list has to print the blank one too, or the copy would come out 40 bytes
	// short of 160.
	std::string original =
	    records_bytes({hostile, {}, three_records[1], {"a", "b", "c", -1}});
	write_bytes("orig", original);
	ToolResult listed = run({"list", "--json", "orig"});
	ASSERT_EQ(listed.status, 0) << listed.err;

	ToolResult made = run({"make", "-o", "copy"}, listed.out);
	EXPECT_EQ(made.status, 0) << made.err;
	EXPECT_EQ(read_file(path("copy")), original);
	ToolResult to_stdout = run({"make"}, listed.out);
	EXPECT_EQ(to_stdout.out, original);
}

TEST_F(Loginrec, ByteOrderOptionReadsAndWritesEveryOrder)
{
	const struct {
		const char *order;
		recordio::ByteOrder bo;
	} orders[] = {{"native", recordio::ByteOrder::native},
	    {"big", recordio::ByteOrder::big},
	    {"little", recordio::ByteOrder::little}};
	// JSON says nothing of byte order, so make has to be given the same order as list for g to
	// equal f. On a big- or little-endian machine, native is one of the other two orders under
	// another name.
	for (const auto &[order, bo] : orders) {
		write_bytes("f", records_bytes({three_records[2]}, bo));
		ToolResult r =
		    run({"list", "--json", "--byte-order", order, "f"});
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_NE(r.out.find("\"time\":1766423600"), std::string::npos)
		    << order << ": " << r.out;

		ToolResult made =
		    run({"make", "--byte-order", order, "-o", "g"}, r.out);
		EXPECT_EQ(made.status, 0) << made.err;
		EXPECT_EQ(read_file(path("g")), read_file(path("f"))) << order;
	}
}

TEST_F(Loginrec, TimeTheCalendarCannotShowIsPrintedAsANumber)
{
	// The first time does not fit the calendar form and falls back to its digits; the second shows
	// that a negative time is still a date.
	write("f", {{"tty1", "root", "", INT64_MAX}, {"tty2", "root", "", -1}});
	ToolResult r = run({"list", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("9223372036854775807"), std::string::npos)
	    << r.out;
	EXPECT_NE(r.out.find("1969-12-31T23:59:59Z"), std::string::npos)
	    << r.out;
}

TEST_F(Loginrec, EmptyFileListsJustTheHeader)
{
	write_bytes("empty", "");
	ToolResult r = run({"list", "empty"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out.substr(0, 4), "LINE");
	EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

struct Failure {
	const char *label;
	std::vector<std::string> args;
	std::string input;
	int status;
	std::string message; // expected within stderr
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
// Failure. Without it a failed case would be shown as a dump of the struct's bytes instead of its
// label.
void PrintTo(const Failure &c, std::ostream *os)
{
	*os << c.label;
}

class LoginrecFailure : public Loginrec,
                        public testing::WithParamInterface<Failure> {
protected:
	// ragged is one record of 40 bytes and one byte over. good is a valid file, so that a case
	// with a wrong option cannot fail for its file instead.
	void SetUp() override
	{
		Loginrec::SetUp();
		write_bytes("ragged", std::string(41, 'r'));
		write("good", three_records);
		std::filesystem::create_directory(path("dir"));
	}
};

TEST_P(LoginrecFailure, SaysWhyInOneLineAndExits)
{
	const Failure &c = GetParam();
	ToolResult r = run(c.args, c.input);
	EXPECT_EQ(r.status, c.status) << r.err;
	EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
	EXPECT_EQ(r.out, "");
	// Status 1 has to explain itself in exactly one line. Status 2 covers wrong usage, where the
	// usage text may take more, so its lines are not counted.
	if (c.status == 1) {
		EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
		    << r.err;
	}
	// A failed make must leave neither its output nor a partly written file, so names containing
	// "out." are looked for as well.
	EXPECT_FALSE(std::filesystem::exists(path("out")));
	for (const auto &entry : std::filesystem::directory_iterator(dir()))
		EXPECT_EQ(entry.path().filename().string().find("out."),
		    std::string::npos)
		    << "temporary file left: " << entry.path();
}

const std::string good_line =
    R"({"line":"tty1","name":"root","host":"","time":1})";

// Several values sit just past a limit: ninechars is 9 bytes for a field of 8, 9223372036854775808
// is one more than a signed 64-bit time can hold, and 64 * 1024 + 1 spaces are one over 65536.
// 1e30 is whole but too large, so it is out of range, while 1.5 is not an integer. A missing file
// gives status 1 from list but 2 from make.
INSTANTIATE_TEST_SUITE_P(Errors, LoginrecFailure,
    testing::Values(Failure{"missing_file", {"list", "absent"}, "", 1,
                        "absent: no such file"},
        Failure{"directory", {"list", "dir"}, "", 1, "dir: not a regular file"},
        Failure{"ragged_size", {"list", "ragged"}, "", 1,
            "ragged: size 41 is not a whole number of 40-byte records"},
        Failure{"name_ending_in_x", {"list", "ragx"}, "", 1, "name refused"},
        Failure{"no_subcommand", {}, "", 2, "Usage"},
        Failure{"unknown_option", {"list", "--colour", "good"}, "", 2, "Usage"},
        Failure{"bad_byte_order", {"list", "--byte-order", "middle", "good"},
            "", 2, "middle"},
        Failure{"check_without_file", {"check"}, "", 2, "Usage"},
        Failure{"field_too_long", {"make", "-o", "out"},
            good_line + "\n" + R"({"name":"ninechars"})" + "\n", 2,
            "<stdin>:2: name is longer than 8 bytes"},
        Failure{"bad_json", {"make", "-o", "out"}, good_line + "\n{\"line\":\n",
            2, "<stdin>:2: bad JSON"},
        Failure{"time_out_of_range", {"make", "-o", "out"},
            R"({"time":9223372036854775808})", 2,
            "<stdin>:1: time is out of range"},
        Failure{"time_not_an_integer", {"make", "-o", "out"}, R"({"time":1.5})",
            2, "<stdin>:1: time is not an integer"},
        Failure{"time_too_large_a_number", {"make", "-o", "out"},
            R"({"time":1e30})", 2, "<stdin>:1: time is out of range"},
        Failure{"time_a_string", {"make", "-o", "out"}, R"({"time":"now"})", 2,
            "<stdin>:1: time is not an integer"},
        Failure{"unknown_key", {"make", "-o", "out"}, R"({"user":"root"})", 2,
            "<stdin>:1: unknown key \"user\""},
        Failure{"malformed_escape", {"make", "-o", "out"},
            R"({"host":"a\\x4"})", 2,
            "<stdin>:1: host has a malformed hex escape"},
        Failure{"duplicate_key", {"make", "-o", "out"},
            R"({"name":"a","name":"b"})", 2,
            "<stdin>:1: duplicate key \"name\""},
        Failure{"line_too_long", {"make", "-o", "out"},
            good_line + "\n" + std::string(64 * 1024 + 1, ' ') + "\n", 2,
            "<stdin>:2: longer than 65536 bytes"},
        Failure{"bad_since",
            {"list", "--since", "2026-02-30T00:00:00Z", "good"}, "", 2,
            "not a time"},
        Failure{"bad_name_escape", {"list", "--name", "a\\x4", "good"}, "", 2,
            "malformed hex escape"},
        Failure{"name_filter_too_long", {"list", "--name", "ninechars", "good"},
            "", 2, "longer than 8 bytes"},
        Failure{"not_an_object", {"make", "-o", "out"}, "[1,2]", 2,
            "<stdin>:1: not a JSON object"},
        Failure{"missing_input", {"make", "-o", "out", "absent.jsonl"}, "", 2,
            "absent.jsonl"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Loginrec, FailedMakeLeavesAnExistingOutputAlone)
{
	write("out", three_records);
	// The first line is valid and the second is not, so a make that wrote to out while reading
	// would already have spoilt it. The old file may be replaced only once the whole input has
	// been accepted.
	ToolResult r = run({"make", "-o", "out"}, good_line + "\n{oops\n");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read_file(path("out")), records_bytes(three_records));
}

TEST_F(Loginrec, PermissionDeniedIsNamed)
{
	std::string p = write("locked", three_records);
	std::filesystem::permissions(p, std::filesystem::perms::none);
	ToolEnvironment as_a_user;
	// Root is not held back by file modes, so the run has to be told to honour them.
	as_a_user.honour_file_modes = true;
	ToolResult r = run_tool({"list", "locked"}, "", dir(), as_a_user);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: locked: permission denied\n");
}

TEST_F(Loginrec, CheckReportsWhatItFinds)
{
	auto other = recordio::other_byte_order();
	// Encoded in the order this machine does not use and placed between two native records, so its
	// time alone looks wrong to the reader.
	recordio::Bytes b = recordio::encode(three_records[0], other);
	std::string bytes = records_bytes({{"ttyABCDE", "root", "", 5}});
	bytes.append(reinterpret_cast<const char *>(b.data()), b.size());
	std::string garbage = records_bytes({{"tty1", "", "", 7}});
	// The line takes bytes 0 to 7, the name 8 to 15 and the host 16 to 31. Byte 10 is therefore in
	// the name, behind the zero at 8, and byte 16 is the first of the host.
	garbage[10] = 'g'; // after the name's terminating zero
	garbage[16] = '\x1b';
	write_bytes("f", bytes + garbage);

	ToolResult r = run({"check", "f"});
	// Odd contents are reported without failing the run: 3 * 40 = 120 bytes are whole records, so
	// the reader accepts the file.
	EXPECT_EQ(r.status, 0) << r.err;
	for (const char *expected :
	    {"f: 120 bytes, 3 whole records", "reader: accepts",
	        "record 0: line fills its 8 bytes with no terminating zero",
	        "record 1: time", "looks stored in the other byte order",
	        "record 2: name has non-zero bytes after its terminating zero",
	        "record 2: host has non-printable bytes: \"\\x1b\""})
		EXPECT_NE(r.out.find(expected), std::string::npos)
		    << expected << "\n"
		    << r.out;

	// 81 is 2 * 40 + 1, a size the reader refuses, and that turns the status to 1 while the report
	// still goes to stdout.
	write_bytes("r", std::string(81, 'r'));
	ToolResult ragged = run({"check", "r"});
	EXPECT_EQ(ragged.status, 1);
	EXPECT_NE(ragged.out.find("2 whole records and 1 bytes over"),
	    std::string::npos)
	    << ragged.out;
	EXPECT_NE(
	    ragged.out.find("reader: refuses: size 81"), std::string::npos)
	    << ragged.out;
}

} // namespace
} // namespace test
