// loginrec make: what list --json prints comes back byte for byte, in
// every byte order; bad input is refused with its line; and the target
// is replaced atomically: whatever fails, and wherever, it is as it was
// (bytes and mode), no temporary file is left beside it, and the user is
// told in one line.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "labelled.hpp"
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

// Tests run the tool in a directory of their own and then compare entries() with the exact names
// expected there, so a temporary file left under any name fails them.
class Make : public ToolTest {
protected:
	// n records as JSON lines, 40·n bytes once made.
	static std::string json_records(int n)
	{
		// Name and time both carry the index, so no two records are alike. The name is "u" and the
		// digits: "u199", the longest used here, is well inside the 8 bytes that make accepts.
		std::string lines;
		for (int i = 0; i < n; i++)
			lines += R"({"line":"pts/1","name":"u)" +
			    std::to_string(i) + R"(","host":"h","time":)" +
			    std::to_string(i) + "}\n";
		return lines;
	}

	mode_t mode_of(const std::string &name) const
	{
		// Zeroed because the EXPECT below does not end the function: after a failed stat the mode
		// returned is 0, not an indeterminate value.
		struct stat st {};
		EXPECT_EQ(stat(path(name).c_str(), &st), 0) << name;
		// The mask drops the file type and keeps the permission, set-id and sticky bits, so the
		// result compares directly with a literal such as 0640.
		return st.st_mode & 07777;
	}

	// Lists the top level only, names beginning with a dot included; what a subdirectory holds has
	// to be checked apart.
	std::vector<std::string> entries() const
	{
		std::vector<std::string> names;
		std::transform(fs::directory_iterator(dir()),
		    fs::directory_iterator(), std::back_inserter(names),
		    [](const fs::directory_entry &e) {
			    return e.path().filename().string();
		    });
		// A directory is read in no specified order, and the callers compare whole vectors.
		std::sort(names.begin(), names.end());
		return names;
	}
};

TEST_F(Make, ReplacesTheTargetKeepingItsMode)
{
	write("out", three_records);
	// 0640 is not what a new file gets under the common umask of 022, which is 0644, so a
	// replacement that forgot to carry the mode over would show.
	fs::permissions(path("out"),
	    fs::perms::owner_read | fs::perms::owner_write |
	        fs::perms::group_read);
	ToolResult r = run({"make", "-o", "out"}, json_records(100));
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")).size(), 4000u);
	EXPECT_EQ(mode_of("out"), 0640u);
	EXPECT_EQ(entries(), std::vector<std::string>{"out"});
}

TEST_F(Make, AcceptsEitherCaseOfHexDigit)
{
	// In the raw string \\x4a is a JSON-escaped backslash and x4a, so make decodes \x4a itself, to
	// J. The keys left out, line and time, come out as an empty field and 0.
	ToolResult r = run({"make", "-o", "out"},
	    R"({"name":"\\x4a\\x4A","host":"\\x5c\\xfF"})"
	    "\n");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(
	    read_file(path("out")), records_bytes({{"", "JJ", "\\\xff", 0}}));
}

TEST_F(Make, TakesALineOfTheLongestLengthAllowed)
{
	std::string line = R"({"name":"root"})";
	// The object is 15 bytes, so 65521 spaces after its brace make exactly 65536. The newline is
	// not counted, and the second copy, which has none, must pass as well.
	line.insert(1, std::size_t{64} * 1024 - line.size(), ' ');
	ToolResult r = run({"make", "-o", "out"}, line + "\n" + line);
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")),
	    records_bytes({{"", "root", "", 0}, {"", "root", "", 0}}));
}

struct WriteFailure : Labelled {
	bool earlier_target;
	const char *reason; // expected within the one line on stderr
};

class MakeWriteFailure : public Make,
                         public testing::WithParamInterface<WriteFailure> {};

// The output, 200 records, is 8000 bytes; the limit stops it at 4096.
TEST_P(MakeWriteFailure, LeavesTheTargetAsItWas)
{
	const WriteFailure &c = GetParam();
	// Holds the path that write returns, then the bytes of that file; it stays empty, and unused,
	// when there is no earlier target.
	std::string before;
	if (c.earlier_target) {
		before = write("out", three_records);
		before = read_file(before);
		fs::permissions(path("out"),
		    fs::perms::owner_read | fs::perms::owner_write |
		        fs::perms::others_read);
	}
	ToolEnvironment env;
	// 4096 is no multiple of 40: 102 whole records take 4080 bytes, and the cut falls 16 bytes
	// into the next.
	env.file_size_limit = 4096;
	ToolResult r = run({"make", "-o", "out"}, json_records(200), env);
	EXPECT_EQ(r.status, 1);
	// Comparing all of stderr, not searching it, is what holds the tool to a single line.
	EXPECT_EQ(r.err, std::string("loginrec: out: ") + c.reason + "\n");
	if (c.earlier_target) {
		EXPECT_EQ(read_file(path("out")), before);
		EXPECT_EQ(mode_of("out"), 0604u);
		EXPECT_EQ(entries(), std::vector<std::string>{"out"});
	} else {
		EXPECT_EQ(entries(), std::vector<std::string>{});
	}
}

INSTANTIATE_TEST_SUITE_P(FileTooLarge, MakeWriteFailure,
    testing::Values(WriteFailure{{"over_a_target"}, true, "File too large"},
        WriteFailure{{"with_no_target"}, false, "File too large"}),
    by_label);

TEST_F(Make, FailsInOneLineWhereTheTargetCannotBeReplaced)
{
	fs::create_directory(path("ro"));
	write("ro/out", three_records);
	// Done after ro/out is written, since from here on no entry can be created or renamed in ro,
	// though its files can still be read.
	fs::permissions(
	    path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
	fs::create_directory(path("dir"));
	write("dir/inside", three_records);

	ToolEnvironment as_a_user;
	// The superuser is not bound by mode bits, so a test run as root would not otherwise meet the
	// refusal expected below.
	as_a_user.honour_file_modes = true;
	ToolResult r =
	    run({"make", "-o", "ro/out"}, json_records(2), as_a_user);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: ro/out: Permission denied\n");
	EXPECT_EQ(read_file(path("ro/out")), records_bytes(three_records));
	// Gives write permission back, without which an ordinary user could not delete what ro holds.
	// The checks above are EXPECTs, so this is reached even when they fail.
	fs::permissions(path("ro"), fs::perms::owner_all);
	EXPECT_EQ(std::distance(fs::directory_iterator(path("ro")),
	              fs::directory_iterator()),
	    1);

	// A directory cannot be replaced by a file whatever its mode, so this run needs no special
	// environment.
	r = run({"make", "-o", "dir"}, json_records(2));
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: dir: Is a directory\n");
	EXPECT_TRUE(fs::is_directory(path("dir")));
	EXPECT_EQ(read_file(path("dir/inside")), records_bytes(three_records));
	// The extra parentheses keep the macro from taking the comma between the names as one between
	// its arguments.
	EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "ro"}));
}

TEST_F(Make, AFailedStandardOutputIsAnError)
{
	// A good input for list and check, so that output is the only thing left to fail.
	write("f", three_records);
	// A write to /dev/full fails for want of space; "-" must end in the error of a descriptor that
	// is not open.
	const struct {
		std::vector<std::string> args;
		const char *stdout_path;
		const char *reason;
	} cases[] = {
	    {{"make"}, "/dev/full", "No space left on device"},
	    {{"make"}, "-", "Bad file descriptor"},
	    {{"list", "f"}, "/dev/full", "No space left on device"},
	    {{"list", "--json", "f"}, "-", "Bad file descriptor"},
	    {{"check", "f"}, "/dev/full", "No space left on device"},
	};
	for (const auto &c : cases) {
		ToolEnvironment env;
		env.stdout_path = c.stdout_path;
		ToolResult r = run(c.args, json_records(3), env);
		// Output this short, 120 bytes from make, may sit in a buffer until exit, so an unchecked
		// last flush would wrongly give 0. Failed output is status 1; refused input is 2.
		EXPECT_EQ(r.status, 1) << c.args[0] << " > " << c.stdout_path;
		EXPECT_EQ(r.err,
		    std::string("loginrec: standard output: ") + c.reason +
		        "\n");
	}
}

TEST_F(Make, JsonRoundTripGivesBackTheSameBytes)
{
	// Beside the hostile record stand an empty one, an ordinary one and one with a time of -1.
	std::string original =
	    records_bytes({hostile, {}, three_records[1], {"a", "b", "c", -1}});
	write_bytes("orig", original);
	ToolResult listed = run({"list", "--json", "orig"});
	// An ASSERT, because the listing is the input of both runs below.
	ASSERT_EQ(listed.status, 0) << listed.err;

	ToolResult made = run({"make", "-o", "copy"}, listed.out);
	EXPECT_EQ(made.status, 0) << made.err;
	EXPECT_EQ(read_file(path("copy")), original);
	ToolResult to_stdout = run({"make"}, listed.out);
	EXPECT_EQ(to_stdout.out, original);
}

TEST_F(Make, ByteOrderOptionReadsAndWritesEveryOrder)
{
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
		// The byte comparison below would not notice an option that both list and make ignored, as
		// two wrong readings cancel out; the time printed does.
		EXPECT_NE(r.out.find("\"time\":1766423600"), std::string::npos)
		    << order << ": " << r.out;

		ToolResult made =
		    run({"make", "--byte-order", order, "-o", "g"}, r.out);
		EXPECT_EQ(made.status, 0) << made.err;
		EXPECT_EQ(read_file(path("g")), read_file(path("f"))) << order;
	}
}

// Has no newline, so each case adds its own. Put first, it moves the bad line to 2 and shows that
// lines are counted.
const std::string good_line =
    R"({"line":"tty1","name":"root","host":"","time":1})";

class MakeFailure : public ToolFailureTest {};

TEST_P(MakeFailure, SaysWhereTheInputIsWrongAndWritesNothing)
{
	expect_fails_as_told();
}

// 9223372036854775808 is one more than a signed 64-bit integer holds. 1e30 is a whole number,
// hence out of range, where 1.5 is not an integer. The overlong line is 65537 spaces, one past the
// limit.
INSTANTIATE_TEST_SUITE_P(Errors, MakeFailure,
    testing::Values(ToolFailure{{"field_too_long"}, {"make", "-o", "out"},
                        good_line + "\n" + R"({"name":"ninechars"})" + "\n", 2,
                        "<stdin>:2: name is longer than 8 bytes"},
        ToolFailure{{"bad_json"}, {"make", "-o", "out"},
            good_line + "\n{\"line\":\n", 2, "<stdin>:2: bad JSON"},
        ToolFailure{{"time_out_of_range"}, {"make", "-o", "out"},
            R"({"time":9223372036854775808})", 2,
            "<stdin>:1: time is out of range"},
        ToolFailure{{"time_not_an_integer"}, {"make", "-o", "out"},
            R"({"time":1.5})", 2, "<stdin>:1: time is not an integer"},
        ToolFailure{{"time_too_large_a_number"}, {"make", "-o", "out"},
            R"({"time":1e30})", 2, "<stdin>:1: time is out of range"},
        ToolFailure{{"time_a_string"}, {"make", "-o", "out"},
            R"({"time":"now"})", 2, "<stdin>:1: time is not an integer"},
        ToolFailure{{"unknown_key"}, {"make", "-o", "out"},
            R"({"user":"root"})", 2, "<stdin>:1: unknown key \"user\""},
        ToolFailure{{"malformed_escape"}, {"make", "-o", "out"},
            R"({"host":"a\\x4"})", 2,
            "<stdin>:1: host has a malformed hex escape"},
        ToolFailure{{"duplicate_key"}, {"make", "-o", "out"},
            R"({"name":"a","name":"b"})", 2,
            "<stdin>:1: duplicate key \"name\""},
        ToolFailure{{"line_too_long"}, {"make", "-o", "out"},
            good_line + "\n" + std::string(64 * 1024 + 1, ' ') + "\n", 2,
            "<stdin>:2: longer than 65536 bytes"},
        ToolFailure{{"not_an_object"}, {"make", "-o", "out"}, "[1,2]", 2,
            "<stdin>:1: not a JSON object"},
        ToolFailure{{"missing_input"}, {"make", "-o", "out", "absent.jsonl"},
            "", 2, "absent.jsonl"}),
    by_label);

// The first line is a good record, so make has something it could write before it meets the bad
// one; none of it may reach out.
TEST_F(Make, FailedMakeLeavesAnExistingOutputAlone)
{
	write("out", three_records);
	ToolResult r = run({"make", "-o", "out"}, good_line + "\n{oops\n");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read_file(path("out")), records_bytes(three_records));
}

} // namespace
} // namespace test
