// loginrec check: what it finds in each record and what it says of the
// reader's verdict.
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "foreign_records.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

class Check : public ToolTest {};

TEST_F(Check, CheckReportsWhatItFinds)
{
	auto other = recordio::other_byte_order();
	recordio::Bytes b = recordio::encode(three_records[0], other);
	std::string bytes = records_bytes({{"ttyABCDE", "root", "", 5}});
	bytes.append(reinterpret_cast<const char *>(b.data()), b.size());
	std::string garbage = records_bytes({{"tty1", "", "", 7}});
	garbage[10] = 'g'; // after the name's terminating zero
	garbage[16] = '\x1b';
	write_bytes("f", bytes + garbage);

	ToolResult r = run({"check", "--verbose", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	for (const char *expected : {"f: 120 bytes, 3 whole records",
	         "reader: accepts", "record 0: note: line fills its 8 bytes",
	         "record 1: time", "looks stored in the other byte order",
	         "record 2: name has non-zero bytes after its terminating zero",
	         "record 2: host has non-printable bytes: \"\\x1b\""})
		EXPECT_NE(r.out.find(expected), std::string::npos)
		    << expected << "\n"
		    << r.out;

	// Two records whose fields fill their widths, and a byte.
	const Record full = {
	    "llllllll", "nnnnnnnn", "hhhhhhhhhhhhhhhh", 1797955757};
	write_bytes("r", records_bytes({full, full}) + "r");
	ToolResult ragged = run({"check", "r"});
	EXPECT_EQ(ragged.status, 1);
	EXPECT_NE(ragged.out.find("2 whole records and 1 byte over"),
	    std::string::npos)
	    << ragged.out;
	EXPECT_NE(
	    ragged.out.find("reader: refuses: size 81"), std::string::npos)
	    << ragged.out;
	EXPECT_NE(
	    ragged.out.find("\nend: a partial record of 1 byte, 39 short "
	                    "of a whole one; head -c 80 < 'r' > 'r.whole' "
	                    "keeps the 2 whole records before it\n"),
	    std::string::npos)
	    << ragged.out;
	EXPECT_NE(
	    ragged.out.find("\n0 findings, 6 notes (fields that fill their "
	                    "width with no terminating zero, which is "
	                    "legal; --verbose lists them)\n"),
	    std::string::npos)
	    << ragged.out;
	EXPECT_EQ(ragged.out.find("note:"), std::string::npos) << ragged.out;
}

// A kind of finding shows its first records, then one line with the
// count; --verbose lists every one.
TEST_F(Check, SumsUpAKindOfFindingOverManyRecords)
{
	std::vector<Record> records(5, {"tty1", "r\x1b", "", 1797955757});
	records.push_back({"tty2", "root", "", 1797955757});
	write("f", records);
	ToolResult r = run({"check", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out,
	    "f: 240 bytes, 6 whole records\n"
	    "reader: accepts\n"
	    "record 0: name has non-printable bytes: \"r\\x1b\"\n"
	    "record 1: name has non-printable bytes: \"r\\x1b\"\n"
	    "record 2: name has non-printable bytes: \"r\\x1b\"\n"
	    "name has non-printable bytes: 5 records, the first 0, 1, 2; "
	    "--verbose lists every one\n"
	    "5 findings\n");
	ToolResult all = run({"check", "--verbose", "f"});
	EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 8)
	    << all.out;
	EXPECT_NE(all.out.find("record 4: name"), std::string::npos) << all.out;
}

// check says what the reader does with each kind of file, without
// reading a device or waiting on a FIFO.
TEST_F(Check, SaysWhatTheReaderDoesWithEachKindOfFile)
{
	std::filesystem::create_directory(path("dir"));
	const struct {
		std::vector<std::string> args;
		int status;
		const char *first_line;
		const char *verdict;
	} cases[] = {
	    {{"check", "/dev/zero"}, 1, "/dev/zero: a character device\n",
	        "reader: accepts: a character device shows a size of 0, so "
	        "the reader reads whatever it gives, without end if it has "
	        "none; list refuses it\n"},
	    {{"check", "dir"}, 1, "dir: a directory\n",
	        "reader: refuses: a directory, which cannot be read\n"},
	    // A file of /proc shows a size of 0 and holds text all the same:
	    // it is told by its file system, and not read.
	    {{"check", "/proc/self/status"}, 1,
	        "/proc/self/status: a file the kernel makes as it is read, as "
	        "in /proc and /sys\n",
	        "reader: accepts: the reader reads whatever the kernel makes "
	        "of it; nothing of it is read here, and the other commands "
	        "refuse it\n"},
	    {{"check", "-"}, 0, "<stdin>: 120 bytes, 3 whole records\n",
	        "reader: accepts\n"},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args, records_bytes(three_records));
		EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
		EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.first_line);
		EXPECT_NE(r.out.find(c.verdict), std::string::npos) << r.out;
	}
}

TEST_F(Check, QuietPrintsTheVerdictAloneAndTheStatusTellsIt)
{
	write("good", three_records);
	write_bytes("ragged", records_bytes({three_records[0]}) + "r");
	const struct {
		const char *file;
		int status;
		const char *out;
	} cases[] = {
	    {"good", 0, "reader: accepts\n"},
	    {"ragged", 1,
	        "reader: refuses: size 41 is not a whole number of 40-byte "
	        "records\n"},
	};
	for (const auto &c : cases) {
		ToolResult r = run({"check", "--quiet", c.file});
		EXPECT_EQ(r.status, c.status) << c.file;
		EXPECT_EQ(r.out, c.out);
	}
}

// A file whose times fit only the other order is one finding, with the
// command that rewrites it, not a finding on every record.
TEST_F(Check, NamesAFileWhoseTimesFitOnlyTheOtherOrder)
{
	auto other = recordio::other_byte_order();
	const std::string other_name =
	    other == recordio::ByteOrder::big ? "big" : "little";
	write_bytes("f",
	    records_bytes(
	        {{"tty1", "root", "", 1797926400}, {"tty1", "", "", 0},
	            {"pts/0", "bob", "h", 1797930000}},
	        other));
	ToolResult checked = run({"check", "f"});
	EXPECT_EQ(checked.status, 1);
	EXPECT_NE(checked.out.find("byte order: every time fits " + other_name +
	              "-endian order only, not this host's"),
	    std::string::npos)
	    << checked.out;
	EXPECT_NE(checked.out.find("loginrec list --json --all --byte-order " +
	              other_name + " 'f' | loginrec make -o"),
	    std::string::npos)
	    << checked.out;
	EXPECT_EQ(checked.out.find("looks stored in the other byte order"),
	    std::string::npos)
	    << checked.out;
	EXPECT_NE(checked.out.find("\n1 finding\n"), std::string::npos)
	    << checked.out;
}

TEST_F(Check, NamesAForeignLayoutInsteadOfBlamingTheByteOrder)
{
	write_bytes("f", foreign_bytes(five_foreign_records));
	ToolResult r = run({"check", "f"});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out,
	    "f: 1920 bytes, 48 whole records\n"
	    "reader: accepts\n"
	    "layout: looks like 5 records of the 384-byte layout GNU/Linux "
	    "systems write, not 40-byte login records; last -f 'f' or "
	    "utmpdump 'f' reads it there (--no-layout-check reads it as "
	    "40-byte records anyway)\n"
	    "1 finding\n");
	// Cut short, it is still named first, with no advice to cut it to
	// 40-byte records.
	write_bytes("f", foreign_bytes(five_foreign_records) + "cut");
	ToolResult cut = run({"check", "f"});
	EXPECT_EQ(cut.status, 1);
	EXPECT_EQ(cut.out,
	    "f: 1923 bytes, 48 whole records and 3 bytes over\n"
	    "reader: refuses: size 1923 is not a whole number of 40-byte "
	    "records\n"
	    "layout: looks like 5 records and 3 bytes over of the 384-byte "
	    "layout GNU/Linux systems write, not 40-byte login records; last "
	    "-f 'f' or utmpdump 'f' reads it there (--no-layout-check reads "
	    "it as 40-byte records anyway)\n"
	    "1 finding\n");
	ToolResult listed = run({"list", "f"});
	EXPECT_EQ(listed.status, 1);
	EXPECT_NE(listed.err.find("f: looks like 5 records and 3 bytes over"),
	    std::string::npos)
	    << listed.err;
	ToolResult anyway = run({"check", "--no-layout-check", "f"});
	EXPECT_NE(anyway.out.find("record 0: "), std::string::npos)
	    << anyway.out;
}

// Runs command with sh -c in the test's directory; its exit status.
int shell(const std::string &dir, const std::string &command)
{
	pid_t pid = fork();
	if (pid == 0) {
		if (chdir(dir.c_str()) == 0)
			execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command check suggests for a ragged file, run by sh as a user
// would paste it, keeps the whole records of a file of any name.
TEST_F(Check, TheSuggestedCommandKeepsTheWholeRecordsWhateverTheName)
{
	const std::string names[] = {"it's", "back\\slash", "-dash", "sp ace",
	    "esc\x1b[31mape", "new\nline", "\xff\xfe", "$(echo no)", "`x`",
	    "a\"b"};
	std::string whole = records_bytes({three_records[0], three_records[1]});
	for (const std::string &name : names) {
		write_bytes(name, whole + "part");
		ToolResult r = run({"check", "--", name});
		EXPECT_EQ(r.status, 1) << name;
		std::size_t from = r.out.find("; head -c ");
		std::size_t to = r.out.find(" keeps the 2 whole records");
		ASSERT_TRUE(
		    from != std::string::npos && to != std::string::npos)
		    << r.out;
		std::string command = r.out.substr(from + 2, to - from - 2);
		ASSERT_EQ(shell(dir(), command), 0) << command;
		EXPECT_EQ(read_file(path(name + ".whole")), whole) << command;
	}
}

} // namespace
} // namespace test

namespace test {
namespace {

// Runs script in shell, in dir, its standard input /dev/null, with
// args as $1...; its exit status, or -1 where the shell is not
// installed.
int run_in_shell(const std::string &shell, const std::string &dir,
    const std::string &script, std::vector<std::string> args = {})
{
	if (access(shell.c_str(), X_OK) != 0)
		return -1;
	pid_t pid = fork();
	if (pid == 0) {
		std::vector<std::string> line = {shell, "-c", script, shell};
		line.insert(line.end(), args.begin(), args.end());
		std::vector<char *> argv = argv_of(line);
		if (chdir(dir.c_str()) == 0 &&
		    redirect(0, "/dev/null", O_RDONLY))
			execv(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The text between the first from and the to after it.
std::string between(
    const std::string &text, std::string_view from, std::string_view to)
{
	std::size_t start = text.find(from);
	if (start == std::string::npos)
		return "";
	start += from.size();
	return text.substr(start, text.find(to, start) - start);
}

// What the advices name, in sh, bash and zsh alike, is the file they
// are about, though its name ends in a newline, which command
// substitution drops.  The advice's own loginrec is stood in by a
// function that writes down what it was given.
class Advice : public ToolTest,
               public testing::WithParamInterface<const char *> {
protected:
	void SetUp() override
	{
		ToolTest::SetUp();
		if (run_in_shell(GetParam(), dir(), "true") != 0) {
			GTEST_SKIP() << GetParam() << " is not installed here";
		}
	}

	int run_advice(const std::string &advice)
	{
		return run_in_shell(GetParam(), dir(),
		    "loginrec() { for a; do printf '%s|' \"$a\"; done > "
		    "got.args; cat > got.stdin; }; " +
		        advice);
	}
};

TEST_P(Advice, NamesTheFileExactly)
{
	const std::string record = records_bytes({three_records[0]});
	write_bytes("w\n", record + "r");
	ToolResult ragged = run({"check", "w\n"});
	std::string head = between(ragged.out, "whole one; ", " keeps");
	EXPECT_EQ(run_advice(head), 0) << head;
	EXPECT_EQ(read_file(path("w\n.whole")), record) << head;

	write_bytes("j\n", "{\"name\":\"x\"}\n");
	ToolResult json = run({"list", "j\n"});
	std::string make = between(json.err, "into records: ", "\n");
	EXPECT_EQ(run_advice(make), 0) << make;
	EXPECT_EQ(read_file(path("got.args")), "make|-o|RECORDS|j\n|") << make;

	write_bytes("plain", record);
	// bzip2, which the tool reads only through the pipe it advises.
	ASSERT_EQ(run_in_shell(GetParam(), dir(), "bzip2 -c < plain > \"$1\"",
	              {"h.bz2\n"}),
	    0);
	ToolResult gz = run({"usage", "h.bz2\n"});
	std::string pipe = between(gz.err, "login records; ", " reads it");
	EXPECT_EQ(run_advice(pipe), 0) << pipe;
	EXPECT_EQ(read_file(path("got.args")), "usage|-|") << pipe;
	EXPECT_EQ(read_file(path("got.stdin")), record) << pipe;
}

INSTANTIATE_TEST_SUITE_P(Shells, Advice,
    testing::Values("/bin/sh", "/bin/bash", "/usr/bin/zsh"),
    [](const testing::TestParamInfo<const char *> &info) {
	    return std::string(
	        std::string_view(info.param)
	            .substr(std::string_view(info.param).rfind('/') + 1));
    });

} // namespace
} // namespace test
