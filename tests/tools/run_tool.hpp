// Runs the loginrec binary as a user would and captures what it prints.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

#include "labelled.hpp"
#include "record_test.hpp"

namespace test {

struct ToolResult {
	int status = -1; // exit status, or -1 when it did not exit normally
	std::string out;
	std::string err;
};

// How the tool's process differs from the test's own.
struct ToolEnvironment {
	// The tool meets file modes and owners as an ordinary user would:
	// root keeps its identity but loses the capabilities that override
	// them.
	bool honour_file_modes = false;
	// RLIM_INFINITY, or the largest file the tool may write.  SIGXFSZ
	// keeps its default action: the tool must ignore it itself.
	rlim_t file_size_limit = RLIM_INFINITY;
	// RLIM_INFINITY, or the tool's stack size.
	rlim_t stack_limit = RLIM_INFINITY;
	// Where standard output goes instead of being captured: a path, such
	// as full_device_in()'s or "/dev/ptmx" (a terminal), or "-" for a
	// closed descriptor.
	std::string stdout_path;
	// Standard output opened to append to stdout_path, as ">>" opens it.
	bool stdout_appends = false;
	// Where standard input comes from instead of the bytes fed: a path,
	// opened before the tool loses any capability, or "-" for a closed
	// descriptor.
	std::string stdin_path;
	// The offset standard input is handed over at.
	off_t stdin_offset = 0;
	// Standard input is a pipe that the bytes fed are written to, as
	// "cat file | loginrec ..." gives it, instead of a file.
	bool stdin_pipe = false;
	// A user the tool runs as, uid and gid alike, with no other groups
	// (root only); 0 keeps the test's.
	uid_t user = 0;
	// Run in the tool's process, in dir, just before it becomes the
	// tool; false makes it exit with 127 instead.
	bool (*prepare)(const std::string &dir) = nullptr;
};

// Whether the tool runs under an emulator, which maps absolute names
// into its sysroot.
bool tool_runs_under_emulator();

// Tests that need root skip with GTEST_SKIP, which CTest reports.
bool running_as_root();
// Whether the tool can be run as user: a build under a directory only
// its owner may enter cannot.
bool tool_runs_as(uid_t user);

// A device whose every write fails with ENOSPC: /dev/full where it is
// that device and may be written (nothing written there stays), else
// one made in dir by root, who alone may make one; empty where neither
// can be had.
std::string full_device_in(const std::string &dir);

// An argument vector for execv, pointing into args.
std::vector<char *> argv_of(std::vector<std::string> &args);

// The names in dir, sorted.
std::vector<std::string> entries(const std::string &dir);

// Waits for the tool's process pid and collects what it wrote to the
// two files, which are then removed.
ToolResult wait_for_tool(
    pid_t pid, const std::string &out_path, const std::string &err_path);

// Points descriptor fd at the file at path, opened with flags (a
// terminal for "/dev/ptmx"), or closes it for "-".
bool redirect(int fd, const std::string &path, int flags);

// Runs the tool with args, feeding it stdin_bytes, in directory dir.
ToolResult run_tool(const std::vector<std::string> &args,
    const std::string &stdin_bytes, const std::string &dir,
    const ToolEnvironment &env = {});

std::string read_file(const std::string &path);

// True when text holds nothing a terminal could act on: printable ASCII
// and newlines only.
bool only_safe_bytes(const std::string &text);

// A tool started in a process of its own, its standard input a pipe the
// test keeps open, so that it waits for more while the test looks at
// what it left and stops it.
class ToolOnAnOpenPipe {
public:
	// become runs in the new process, in dir, with the pipe as its
	// standard input and core files off; should it return, the process
	// exits with 127.
	ToolOnAnOpenPipe(
	    const std::string &dir, const std::function<void()> &become);
	ToolOnAnOpenPipe(const ToolOnAnOpenPipe &) = delete;
	ToolOnAnOpenPipe &operator=(const ToolOnAnOpenPipe &) = delete;
	// Kills the tool if it still runs.
	~ToolOnAnOpenPipe();

	// Writes bytes, no more than a pipe holds, and waits until the tool
	// has read them all, for as long as an emulator needs; false when it
	// did not.
	bool feed(const std::string &bytes);
	// Sends signal and waits for the tool to end: its wait status, or
	// none when the signal cannot be sent or has not ended the tool
	// within a minute (an emulator keeps some signals for itself), and
	// the tool is then killed.
	std::optional<int> stop(int signal);

private:
	pid_t pid_ = -1;
	int read_end_ = -1, write_end_ = -1;
};

// Becomes the tool built for the tests, with args, in the directory it
// is in; for ToolOnAnOpenPipe.
[[noreturn]] void exec_tool(std::vector<std::string> args);

// Tests of the tool, run in the fixture's private directory.
class ToolTest : public RecordFileTest {
protected:
	ToolResult run(const std::vector<std::string> &args,
	    const std::string &input = "", const ToolEnvironment &env = {})
	{
		return run_tool(args, input, dir(), env);
	}
};

// A run of the tool that should fail: the status it should end with and
// what its message should hold.
struct ToolFailure : Labelled {
	std::vector<std::string> args;
	std::string input; // on standard input
	int status;
	std::string message; // expected within stderr
};

// Runs each failure in a directory holding "good" (three records),
// "ragged" (41 bytes) and the directory "dir".
class ToolFailureTest : public ToolTest,
                        public testing::WithParamInterface<ToolFailure> {
protected:
	void SetUp() override;
	// Runs the row and checks that the user saw it fail as they should:
	// the status, the reason on stderr (in one line for a file error),
	// nothing on stdout, and neither "out" nor a temporary file left.
	void expect_fails_as_told();
};

} // namespace test
