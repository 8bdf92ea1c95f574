// Sparse files: a hole holds zero bytes only and takes no space, so a
// file of a terabyte may hold a few records.  Every command steps over
// the holes, so that such a file costs what its data costs, and answers
// as it would for the same bytes written out in full.
#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "run_tool.hpp"

namespace test {
namespace {

constexpr off_t record = 40;

// Records at their places in a file of size records, the rest left as
// holes, or written as zero bytes where dense.
struct Placed {
	off_t at; // in records
	std::vector<Record> records;
};

bool write_file_of(const std::string &path, const std::vector<Placed> &placed,
    off_t size, bool dense)
{
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (fd < 0)
		return false;
	bool ok = true;
	if (dense) {
		std::string zeros(
		    static_cast<std::size_t>(size * record), '\0');
		ok = ::write(fd, zeros.data(), zeros.size()) ==
		    static_cast<ssize_t>(zeros.size());
	}
	for (const Placed &p : placed) {
		std::string bytes = records_bytes(p.records);
		ok = ok &&
		    pwrite(fd, bytes.data(), bytes.size(), p.at * record) ==
		        static_cast<ssize_t>(bytes.size());
	}
	ok = ok && ftruncate(fd, size * record) == 0;
	return close(fd) == 0 && ok;
}

bool has_a_hole(const std::string &path)
{
	int fd = open(path.c_str(), O_RDONLY);
	off_t end = lseek(fd, 0, SEEK_END);
	off_t hole = lseek(fd, 0, SEEK_HOLE);
	close(fd);
	return hole >= 0 && hole < end;
}

// A boot, two logins at the start, their logouts and a third login far
// after them, and a trailing hole: zero records pair with nothing.
const std::vector<Placed> history = {
    {0,
        {{"~", "reboot", "6.1.0", 1797940000},
            {"tty1", "alice", "", 1797940100},
            {"pts/0", "bob", "10.0.4.17", 1797940200}}},
    {30000,
        {{"tty1", "", "", 1797945000}, {"pts/1", "carol", "ws12", 1797945100},
            {"pts/0", "", "", 1797946000}}},
};

class Sparse : public ToolTest {};

TEST_F(Sparse, FilesAnswerAsTheSameBytesWrittenOutInFull)
{
	ASSERT_TRUE(write_file_of(path("sparse"), history, 50003, false));
	ASSERT_TRUE(write_file_of(path("dense"), history, 50003, true));
	if (!has_a_hole(path("sparse"))) {
		GTEST_SKIP() << "this file system tells no holes";
	}
	const std::vector<std::vector<std::string>> commands = {{"list"},
	    {"list", "--all"}, {"list", "--json"}, {"list", "--name", "carol"},
	    {"sessions"}, {"sessions", "--json", "--reverse"}, {"usage"},
	    {"usage", "--by", "day,line", "--zeros"}, {"check", "-v"}};
	for (std::vector<std::string> args : commands) {
		SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
		args.push_back("sparse");
		ToolResult sparse = run(args);
		args.back() = "dense";
		ToolResult dense = run(args);
		EXPECT_EQ(sparse.status, dense.status) << sparse.err;
		EXPECT_EQ(sparse.err, dense.err);
		std::string out = sparse.out;
		if (args[0] == "check") {
			// The one line that tells the two apart.
			std::size_t holes = out.find("\nholes: ");
			ASSERT_NE(holes, std::string::npos) << out;
			out.erase(holes + 1, out.find('\n', holes + 1) - holes);
			EXPECT_EQ(out.substr(0, 7), "sparse:");
			out.replace(0, 6, "dense");
		}
		EXPECT_EQ(out, dense.out);
	}
}

// A file whose data starts at byte 8192, partway through record 204:
// that record's line, name and host lie in the hole, its time in the
// data, and it keeps its time as the same bytes written out would.
TEST_F(Sparse, ARecordThatBeginsInAHoleKeepsItsTime)
{
	const std::int64_t logout = 1797940100;
	std::string tail = records_bytes(
	    {{"", "", "", logout}, {"tty1", "alice", "", logout + 60}});
	tail.erase(0, 32); // the first record's time alone
	const off_t data = 8192;
	ASSERT_EQ(data % record, 32);
	for (const char *name : {"sparse", "dense"}) {
		int fd = open(
		    path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		ASSERT_GE(fd, 0);
		if (std::string(name) == "dense") {
			std::string zeros(static_cast<std::size_t>(data), '\0');
			ASSERT_EQ(::write(fd, zeros.data(), zeros.size()),
			    static_cast<ssize_t>(zeros.size()));
		}
		ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), data),
		    static_cast<ssize_t>(tail.size()));
		close(fd);
	}
	if (!has_a_hole(path("sparse"))) {
		GTEST_SKIP() << "this file system tells no holes";
	}
	ToolResult sparse = run({"list", "--all", "--json", "sparse"});
	EXPECT_EQ(sparse.status, 0) << sparse.err;
	EXPECT_EQ(sparse.out, run({"list", "--all", "--json", "dense"}).out);
	std::size_t at = sparse.out.rfind("\n{", sparse.out.size() - 2);
	ASSERT_NE(at, std::string::npos);
	std::size_t before = sparse.out.rfind("\n{", at - 1);
	EXPECT_NE(sparse.out.substr(before, at - before)
	              .find("\"time\":" + std::to_string(logout)),
	    std::string::npos)
	    << sparse.out.substr(before);
	ToolResult sessions = run({"sessions", "sparse"});
	EXPECT_EQ(sessions.status, 0) << sessions.err;
	EXPECT_EQ(sessions.out, run({"sessions", "dense"}).out);
}

// A terabyte of holes around six records: read, this would take hours.
TEST_F(Sparse, AFileOfATerabyteOfHolesCostsWhatItsRecordsCost)
{
	constexpr off_t records = 25'000'000'000;
	std::vector<Placed> far = history;
	far[1].at = records / 2;
	if (!write_file_of(path("huge"), far, records, false)) {
		GTEST_SKIP() << "this file system holds no file of a terabyte: "
		             << strerror(errno);
	}
	if (!has_a_hole(path("huge"))) {
		GTEST_SKIP() << "this file system tells no holes";
	}
	ASSERT_TRUE(write_file_of(path("small"), history, 30003, false));
	ToolResult list = run({"list", "huge"});
	EXPECT_EQ(list.status, 0) << list.err;
	EXPECT_EQ(list.out, run({"list", "small"}).out);
	for (const char *command : {"sessions", "usage"}) {
		ToolResult huge = run({command, "huge"});
		ToolResult small = run({command, "small"});
		EXPECT_EQ(huge.status, 0) << huge.err;
		EXPECT_EQ(huge.out, small.out) << command;
		EXPECT_EQ(huge.err, small.err) << command;
	}
	ToolResult check = run({"check", "huge"});
	EXPECT_EQ(check.status, 0) << check.err;
	EXPECT_TRUE(check.out.starts_with(
	    "huge: 1000000000000 bytes, 25000000000 whole records\n"
	    "reader: accepts\n"))
	    << check.out;
	// Only the blocks around the records are read.
	std::size_t at = check.out.find("\nholes: ");
	ASSERT_NE(at, std::string::npos) << check.out;
	long long in_holes = std::stoll(check.out.substr(at + 8));
	EXPECT_GT(in_holes, records - 10'000);
	EXPECT_LT(in_holes, records - 6);
	EXPECT_NE(check.out.find(" free slots (records of zero bytes) lie in "
	                         "holes of the file, which take no space on "
	                         "its disk\n0 findings\n"),
	    std::string::npos)
	    << check.out;
}

} // namespace
} // namespace test
