// loginrec make replaces its target atomically: whatever fails, and
// wherever, the target is as it was (bytes and mode), no temporary file
// is left beside it, and the user is told in one line.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "run_tool.hpp"

namespace test {
namespace {

namespace fs = std::filesystem;

class Make : public ToolTest {
protected:
	// n records as JSON lines, 40·n bytes once made.
	static std::string json_records(int n)
	{
		std::string lines;
		for (int i = 0; i < n; i++)
			lines += R"({"line":"pts/1","name":"u)" +
			    std::to_string(i) + R"(","host":"h","time":)" +
			    std::to_string(i) + "}\n";
		return lines;
	}

	mode_t mode_of(const std::string &name) const
	{
		struct stat st {};
		EXPECT_EQ(stat(path(name).c_str(), &st), 0) << name;
		return st.st_mode & 07777;
	}

	std::vector<std::string> entries() const
	{
		std::vector<std::string> names;
		std::transform(fs::directory_iterator(dir()),
		    fs::directory_iterator(), std::back_inserter(names),
		    [](const fs::directory_entry &e) {
			    return e.path().filename().string();
		    });
		std::sort(names.begin(), names.end());
		return names;
	}
};

TEST_F(Make, ReplacesTheTargetKeepingItsMode)
{
	write("out", three_records);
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
	line.insert(1, std::size_t{64} * 1024 - line.size(), ' ');
	ToolResult r = run({"make", "-o", "out"}, line + "\n" + line);
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")),
	    records_bytes({{"", "root", "", 0}, {"", "root", "", 0}}));
}

struct WriteFailure {
	const char *label;
	bool earlier_target;
	const char *reason; // expected within the one line on stderr
};

void PrintTo(const WriteFailure &c, std::ostream *os)
{
	*os << c.label;
}

class MakeWriteFailure : public Make,
                         public testing::WithParamInterface<WriteFailure> {};

// The output, 200 records, is 8000 bytes; the limit stops it at 4096.
TEST_P(MakeWriteFailure, LeavesTheTargetAsItWas)
{
	const WriteFailure &c = GetParam();
	std::string before;
	if (c.earlier_target) {
		before = write("out", three_records);
		before = read_file(before);
		fs::permissions(path("out"),
		    fs::perms::owner_read | fs::perms::owner_write |
		        fs::perms::others_read);
	}
	ToolEnvironment env;
	env.file_size_limit = 4096;
	ToolResult r = run({"make", "-o", "out"}, json_records(200), env);
	EXPECT_EQ(r.status, 1);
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
    testing::Values(WriteFailure{"over_a_target", true, "File too large"},
        WriteFailure{"with_no_target", false, "File too large"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Make, FailsInOneLineWhereTheTargetCannotBeReplaced)
{
	fs::create_directory(path("ro"));
	write("ro/out", three_records);
	fs::permissions(
	    path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
	fs::create_directory(path("dir"));
	write("dir/inside", three_records);

	ToolEnvironment as_a_user;
	as_a_user.honour_file_modes = true;
	ToolResult r =
	    run({"make", "-o", "ro/out"}, json_records(2), as_a_user);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: ro/out: Permission denied\n");
	EXPECT_EQ(read_file(path("ro/out")), records_bytes(three_records));
	fs::permissions(path("ro"), fs::perms::owner_all);
	EXPECT_EQ(std::distance(fs::directory_iterator(path("ro")),
	              fs::directory_iterator()),
	    1);

	r = run({"make", "-o", "dir"}, json_records(2));
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: dir: Is a directory\n");
	EXPECT_TRUE(fs::is_directory(path("dir")));
	EXPECT_EQ(read_file(path("dir/inside")), records_bytes(three_records));
	EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "ro"}));
}

TEST_F(Make, AFailedStandardOutputIsAnError)
{
	write("f", three_records);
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
		EXPECT_EQ(r.status, 1) << c.args[0] << " > " << c.stdout_path;
		EXPECT_EQ(r.err,
		    std::string("loginrec: standard output: ") + c.reason +
		        "\n");
	}
}

TEST(RecordWriter, StoresAFieldOfItsWidthAndRefusesOneByteMore)
{
	const struct {
		std::size_t width;
		std::size_t offset;
		Record (*with)(const std::string &);
	} fields[] = {
	    {recordio::line_width, 0,
	        [](const std::string &s) {
		        return Record{s, "", "", 0};
	        }},
	    {recordio::name_width, 8,
	        [](const std::string &s) {
		        return Record{"", s, "", 0};
	        }},
	    {recordio::host_width, 16,
	        [](const std::string &s) {
		        return Record{"", "", s, 0};
	        }},
	};
	for (const auto &f : fields) {
		std::string full(f.width, 'w');
		recordio::Bytes b = recordio::encode(f.with(full));
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.data()) +
		                  f.offset,
		              f.width),
		    full);
		EXPECT_EQ(b[f.offset + f.width], '\0')
		    << "spilled into the next field";
		EXPECT_THROW(
		    recordio::encode(f.with(full + "w")), std::length_error)
		    << f.width;
	}
}

} // namespace
} // namespace test
