// Standard input and FIFOs: "-" is descriptor 0 as it was handed over,
// read from where it stands and through that descriptor; a closed one is
// an error; and a stream that ends inside a record says so.
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "labelled.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

class Streams : public ToolTest {};

TEST_F(Streams, AClosedStandardInputIsAnErrorThatChangesNothing)
{
	std::string before = read_file(write("out", three_records));
	const std::vector<std::string> commands[] = {{"list", "-"},
	    {"list", "--json", "-"}, {"check", "-"}, {"sessions", "-"},
	    {"make", "-o", "out"}, {"make", "-o", "out", "-"}};
	ToolEnvironment closed;
	closed.stdin_path = "-";
	for (const auto &args : commands) {
		ToolResult r = run(args, "", closed);
		EXPECT_EQ(r.status, 1) << args[0];
		EXPECT_EQ(r.err,
		    args[0] == "make" ? "loginrec: standard input is closed; "
		                        "nothing changed\n"
		                      : "loginrec: standard input is closed\n")
		    << args[0];
		EXPECT_EQ(r.out, "") << args[0];
	}
	EXPECT_EQ(read_file(path("out")), before);
	EXPECT_EQ(entries(dir()), std::vector<std::string>{"out"});
}

// A stream without end, listed to a device whose every write fails, as
// "cat /dev/zero | loginrec list --all - > /dev/full" does: the first
// failed write stops the reading, exit status 1.
TEST_F(Streams, AStreamStopsBeingReadAtTheFirstFailedWrite)
{
	std::string full = full_device_in(dir());
	if (full.empty()) {
		GTEST_SKIP() << "no device here fails every write";
	}
	ASSERT_EQ(mkfifo(path("zeros").c_str(), 0600), 0);
	pid_t writer = fork();
	if (writer == 0) {
		int fd = open(path("zeros").c_str(), O_WRONLY);
		const std::string block(65536, '\0');
		while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
		}
		_exit(0);
	}
	ASSERT_GT(writer, 0);
	ToolEnvironment env;
	env.stdin_path = path("zeros");
	env.stdout_path = full;
	ToolResult r = run({"list", "--all", "-"}, "", env);
	kill(writer, SIGKILL);
	waitpid(writer, nullptr, 0);
	EXPECT_EQ(r.status, 1) << r.err;
	EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
}

// The file handed over is read from its offset, which a reopening of
// /dev/stdin would lose.
TEST_F(Streams, StandardInputIsReadFromWhereItStands)
{
	ToolEnvironment skipped;
	skipped.stdin_offset = 40;
	const struct {
		std::vector<std::string> args;
		const char *out; // expected within stdout
	} cases[] = {
	    {{"list", "--json", "-"}, "\"name\":\"bob\""},
	    {{"check", "-"},
	        "<stdin>: 80 bytes from offset 40, 2 whole records\n"},
	    {{"sessions", "--json", "-"}, "\"name\":\"bob\""},
	};
	for (const auto &c : cases) {
		ToolResult r =
		    run(c.args, records_bytes(three_records), skipped);
		EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
		EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
		EXPECT_EQ(r.out.find("alice"), std::string::npos) << r.out;
	}
	ToolResult ragged =
	    run({"list", "-"}, records_bytes(three_records) + "x", skipped);
	EXPECT_EQ(ragged.status, 1);
	EXPECT_EQ(ragged.err,
	    "loginrec: <stdin>: the 81 bytes from offset 40 are not a whole "
	    "number "
	    "of 40-byte records\n");
}

TEST_F(Streams, MakeReadsJsonFromWhereStandardInputStands)
{
	std::string lines = R"({"name":"skipped"})"
	                    "\n"
	                    R"({"name":"kept"})"
	                    "\n";
	ToolEnvironment skipped;
	skipped.stdin_offset = 19;
	ToolResult r = run({"make", "-o", "out"}, lines, skipped);
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")), records_bytes({{"", "kept", "", 0}}));
}

// Root hands the tool a file that the tool, meeting file modes as anyone
// would, could not open by its name.
TEST_F(Streams, StandardInputIsReadThroughTheDescriptorHandedOver)
{
	if (!running_as_root()) {
		GTEST_SKIP() << "handing over a file its reader cannot open "
		                "needs root";
	}
	write("secret", three_records);
	ASSERT_EQ(chmod(path("secret").c_str(), 0), 0);
	ToolEnvironment handed;
	handed.stdin_path = path("secret");
	handed.honour_file_modes = true;
	const struct {
		const char *command;
		const char *out; // expected within stdout
	} cases[] = {{"list", "carol"}, {"check", "3 whole records"},
	    {"sessions", "carol"}};
	for (const auto &c : cases) {
		ToolResult r = run({c.command, "-"}, "", handed);
		EXPECT_EQ(r.status, 0) << c.command << ": " << r.err;
		EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
	}
	ToolResult by_name = run({"list", "secret"}, "", handed);
	EXPECT_EQ(by_name.status, 1);
	EXPECT_EQ(by_name.err, "loginrec: secret: permission denied\n");
}

// A FIFO fed by a writer that comes after the tool has opened it.
struct FifoCase : Labelled {
	std::vector<std::string> args;
	std::string bytes;
	int status;
	const char *out; // expected within stdout
	const char *err; // all of stderr
};

class FifoRead : public Streams,
                 public testing::WithParamInterface<FifoCase> {};

TEST_P(FifoRead, ReadsToTheEndAndSaysWhatIsLeftOver)
{
	const FifoCase &c = GetParam();
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	pid_t writer = write_to_fifo(path("fifo"), c.bytes);
	ASSERT_GT(writer, 0);
	ToolResult r = run(c.args);
	EXPECT_TRUE(writer_wrote_all(writer));
	EXPECT_EQ(r.status, c.status) << r.err;
	EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
	EXPECT_EQ(r.err, c.err);
}

// Made when the tests run: three_records is another file's static.
std::vector<FifoCase> fifo_cases()
{
	const std::string three = records_bytes(three_records);
	return {
	    FifoCase{{"list_a_ragged_end"}, {"list", "--json", "fifo"},
	        three + "partial", 1, "\"name\":\"carol\"",
	        "loginrec: fifo: 7 bytes at the end make no whole record; 3 "
	        "records listed\n"},
	    FifoCase{{"check_a_ragged_end"}, {"check", "fifo"},
	        three + "partial", 1,
	        "end: 7 bytes after the last whole record, which the reader "
	        "drops\n",
	        ""},
	    FifoCase{{"nothing_at_all"}, {"list", "fifo"}, "", 0, "LINE", ""}};
}

INSTANTIATE_TEST_SUITE_P(
    Fifos, FifoRead, testing::ValuesIn(fifo_cases()), by_label);

} // namespace
} // namespace test
