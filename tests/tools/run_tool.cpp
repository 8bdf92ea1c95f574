/*
 * Starts a program in a forked child with its descriptors, limits and identity arranged, and hands
 * the parent its wait status and output. For a whole run, the input is written to a file, the
 * child redirects onto files and execs, and the parent waits, reads the captures and deletes them.
 * For a program that must stay alive, a pipe is held open instead, so that the test can feed it
 * and then signal it. Failures in the child before the exec surface as exit status 127.
 */
#include "run_tool.hpp"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <linux/capability.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "recordio/record_files.hpp"

namespace test {
namespace {

// Takes the capabilities that override file modes and owners out of the
// bounding and inheritable sets, so that a program root starts next meets
// them like anyone else, while this process may still reach everything.
bool drop_mode_overrides()
{
	constexpr int overrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
	    CAP_CHOWN, CAP_FOWNER, CAP_FSETID};
	for (int cap : overrides)
		if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
			return false;
	// Pid 0 in the header means the calling thread. The sets are read first so that effective and
	// permitted go back unchanged. An exec by root builds its new permitted set from the
	// inheritable and bounding sets together, so clearing just one of them would let the overrides
	// return.
	__user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
	__user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
	if (syscall(SYS_capget, &header, data) != 0)
		return false;
	for (int cap : overrides)
		data[cap / 32].inheritable &= ~(1u << (cap % 32));
	return syscall(SYS_capset, &header, data) == 0;
}

// Standard input from a pipe, written by a process of its own that
// copies the file in into it.
bool pipe_in(const std::string &in)
{
	int ends[2];
	if (pipe(ends) != 0)
		return false;
	// A separate writer is needed because bytes beyond the pipe's capacity would block this
	// process before it could become the reader.
	pid_t writer = fork();
	if (writer == 0) {
		// Without its own copy of the read end, the writer fails once the tool stops reading,
		// rather than blocking for good.
		close(ends[0]);
		std::string bytes = read_file(in);
		std::string_view left = bytes;
		while (!left.empty()) {
			ssize_t n = ::write(ends[1], left.data(), left.size());
			if (n <= 0)
				_exit(1);
			left.remove_prefix(static_cast<std::size_t>(n));
		}
		_exit(0);
	}
	// The tool would otherwise inherit this write end and never see end of file.
	close(ends[1]);
	return writer > 0 && dup2(ends[0], 0) == 0 && close(ends[0]) == 0;
}

bool limit(int resource, rlim_t value)
{
	rlimit r{value, value};
	// Infinity leaves the inherited limit as it is; another value sets the soft and hard limits
	// alike, so an unprivileged tool cannot raise it again.
	return value == RLIM_INFINITY || setrlimit(resource, &r) == 0;
}

// In the child: arranges its environment and becomes the tool, or exits
// with 127 when it cannot.
[[noreturn]] void become_tool(char **argv, const std::string &in,
    const std::string &out, const std::string &err, const std::string &dir,
    const ToolEnvironment &env)
{
	const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
	// The order matters. Descriptors are opened while the process still has its full rights and
	// before the limits apply. Groups and gid change before the uid, since giving up root first
	// would forbid both. The first step to fail skips the rest. A nonzero stdin_offset cannot go
	// with stdin_pipe, because a pipe cannot seek.
	bool ready =
	    (env.stdin_pipe
	            ? pipe_in(in)
	            : redirect(0, env.stdin_path.empty() ? in : env.stdin_path,
	                  O_RDONLY)) &&
	    (env.stdin_offset == 0 ||
	        lseek(0, env.stdin_offset, SEEK_SET) == env.stdin_offset) &&
	    redirect(1, env.stdout_path.empty() ? out : env.stdout_path,
	        env.stdout_appends ? O_WRONLY | O_CREAT | O_APPEND
	                           : write_flags) &&
	    redirect(2, err, write_flags) && chdir(dir.c_str()) == 0 &&
	    std::signal(SIGXFSZ, SIG_DFL) != SIG_ERR &&
	    limit(RLIMIT_FSIZE, env.file_size_limit) &&
	    limit(RLIMIT_STACK, env.stack_limit) &&
	    (!env.honour_file_modes || geteuid() != 0 ||
	        drop_mode_overrides()) &&
	    (env.user == 0 ||
	        (setgroups(0, nullptr) == 0 && setgid(env.user) == 0 &&
	            setuid(env.user) == 0)) &&
	    (env.prepare == nullptr || env.prepare(dir));
	if (ready)
		execv(argv[0], argv);
	// Leaves without running the exit handlers or flushing the stream buffers copied from the test
	// process.
	_exit(127);
}

} // namespace

bool redirect(int fd, const std::string &path, int flags)
{
	if (path == "-")
		return close(fd) == 0;
	// A terminal is opened for both directions whatever the caller asked, and without becoming the
	// controlling terminal.
	if (path == "/dev/ptmx")
		flags = O_RDWR | O_NOCTTY;
	int opened = open(path.c_str(), flags, 0644);
	// If "-" closed descriptor 0 earlier, the next open is given 0; closing it here after the copy
	// leaves 0 closed as intended.
	return opened >= 0 && dup2(opened, fd) == fd && close(opened) == 0;
}

bool tool_runs_under_emulator()
{
	const std::vector<std::string> launcher = {LOGINREC_LAUNCHER};
	// The launcher is the build's: empty on the host.
	// cppcheck-suppress knownConditionTrueFalse
	return !launcher.empty();
}

bool running_as_root()
{
	return geteuid() == 0;
}

bool tool_runs_as(uid_t user)
{
	// Tried in a child, because a process that has given up root this way cannot take it back.
	pid_t pid = fork();
	if (pid == 0)
		_exit(setgroups(0, nullptr) == 0 && setgid(user) == 0 &&
		            setuid(user) == 0 && access(LOGINREC_BIN, X_OK) == 0
		        ? 0
		        : 1);
	int status = 1;
	waitpid(pid, &status, 0);
	return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string full_device_in(const std::string &dir)
{
	struct stat st {};
	if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode) &&
	    st.st_rdev == makedev(1, 7) && access("/dev/full", W_OK) == 0)
		return "/dev/full";
	// Callers must check for the empty result: as a stdout_path it would mean the ordinary capture
	// file.
	std::string path = dir + "/full";
	if (!running_as_root() ||
	    mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
		return "";
	return path;
}

std::vector<std::string> entries(const std::string &dir)
{
	std::vector<std::string> names;
	std::transform(std::filesystem::directory_iterator(dir),
	    std::filesystem::directory_iterator(), std::back_inserter(names),
	    [](const auto &e) { return e.path().filename().string(); });
	// Directory iteration has no set order. Names beginning with a dot are included.
	std::sort(names.begin(), names.end());
	return names;
}

std::vector<char *> argv_of(std::vector<std::string> &args)
{
	// The extra slot stays null and ends the vector for execv: two arguments give three slots. The
	// pointers hold just as long as args is neither changed nor destroyed.
	std::vector<char *> argv(args.size() + 1, nullptr);
	std::transform(args.begin(), args.end(), argv.begin(),
	    [](std::string &a) { return a.data(); });
	return argv;
}

std::string read_file(const std::string &path)
{
	// A file that cannot be opened reads as an empty string, not as an error.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

bool only_safe_bytes(const std::string &text)
{
	return std::all_of(text.begin(), text.end(), [](char ch) {
		auto c = static_cast<unsigned char>(ch);
		// Tab (0x09), escape (0x1b), delete (0x7f) and bytes from 0x80 up are refused; empty text
		// passes.
		return c == '\n' || (c >= 0x20 && c <= 0x7e);
	});
}

ToolResult wait_for_tool(
    pid_t pid, const std::string &out_path, const std::string &err_path)
{
	int status = 0;
	waitpid(pid, &status, 0);
	ToolResult r;
	// Death by a signal becomes -1. When output was sent elsewhere, no capture file exists, so
	// r.out is empty and the unlink has nothing to remove.
	r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	r.out = read_file(out_path);
	r.err = read_file(err_path);
	unlink(out_path.c_str());
	unlink(err_path.c_str());
	return r;
}

ToolResult run_tool(const std::vector<std::string> &args,
    const std::string &stdin_bytes, const std::string &dir,
    const ToolEnvironment &env)
{
	const std::string in = dir + "/.stdin", out = dir + "/.stdout",
	                  err = dir + "/.stderr";
	recordio::write_file(in, stdin_bytes);

	// A cross build runs the tool through the emulator.
	std::vector<std::string> argv_s = {LOGINREC_LAUNCHER LOGINREC_BIN};
	argv_s.insert(argv_s.end(), args.begin(), args.end());
	std::vector<char *> argv = argv_of(argv_s);

	pid_t pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0)
		become_tool(argv.data(), in, out, err, dir, env);
	ToolResult r = wait_for_tool(pid, out, err);
	// With the captures already removed, a later listing by entries() shows just what the tool and
	// the test left.
	unlink(in.c_str());
	return r;
}

ToolOnAnOpenPipe::ToolOnAnOpenPipe(
    const std::string &dir, const std::function<void()> &become)
{
	int ends[2];
	if (pipe(ends) != 0)
		return;
	// The parent keeps both ends: the write end so that the tool sees no end of file, the read end
	// so that feed() can ask how much is unread.
	read_end_ = ends[0];
	write_end_ = ends[1];
	pid_ = fork();
	if (pid_ != 0)
		return;
	// A signal that dumps core leaves no core file in the directory.
	struct rlimit no_core {};
	if (dup2(read_end_, 0) == 0 && close(read_end_) == 0 &&
	    close(write_end_) == 0 && setrlimit(RLIMIT_CORE, &no_core) == 0 &&
	    chdir(dir.c_str()) == 0)
		become();
	_exit(127);
}

ToolOnAnOpenPipe::~ToolOnAnOpenPipe()
{
	// The guard is vital: kill with -1 would signal every process it may reach. stop() sets pid_
	// back to -1 once it has reaped the child.
	if (pid_ > 0) {
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
	}
	close(read_end_);
	close(write_end_);
}

bool ToolOnAnOpenPipe::feed(const std::string &bytes)
{
	if (pid_ <= 0 ||
	    ::write(write_end_, bytes.data(), bytes.size()) !=
	        static_cast<ssize_t>(bytes.size()))
		return false;
	// Up to 6000 waits of 10 ms make about a minute. Zero unread bytes shows that the tool took
	// them from the pipe, not that it has finished acting on them.
	for (int i = 0; i < 6000; i++) {
		int unread = 0;
		if (ioctl(read_end_, FIONREAD, &unread) != 0)
			return false;
		if (unread == 0)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return false;
}

std::optional<int> ToolOnAnOpenPipe::stop(int signal)
{
	if (pid_ <= 0 || kill(pid_, signal) != 0)
		return std::nullopt;
	// Polls without blocking, for about a minute. On a timeout pid_ is kept, so the destructor
	// still kills and reaps the child.
	for (int i = 0; i < 6000; i++) {
		int status = 0;
		pid_t ended = waitpid(pid_, &status, WNOHANG);
		if (ended == pid_) {
			pid_ = -1;
			return status;
		}
		if (ended < 0)
			return std::nullopt;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return std::nullopt;
}

void exec_tool(std::vector<std::string> args)
{
	// A cross build runs the tool through the emulator.
	std::vector<std::string> line = {LOGINREC_LAUNCHER LOGINREC_BIN};
	line.insert(line.end(), args.begin(), args.end());
	std::vector<char *> argv = argv_of(line);
	execv(argv[0], argv.data());
	_exit(127);
}

void ToolFailureTest::SetUp()
{
	ToolTest::SetUp();
	write_bytes("ragged", records_bytes({three_records[0]}) + "r");
	write("good", three_records);
	std::filesystem::create_directory(path("dir"));
}

void ToolFailureTest::expect_fails_as_told()
{
	const ToolFailure &c = GetParam();
	ToolResult r = run(c.args, c.input);
	EXPECT_EQ(r.status, c.status) << r.err;
	EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
	EXPECT_EQ(r.out, "");
	// Status 1 is held to a single line of error; other statuses may print more.
	if (c.status == 1) {
		EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
		    << r.err;
	}
	EXPECT_EQ(
	    entries(dir()), (std::vector<std::string>{"dir", "good", "ragged"}))
	    << "an output or a temporary file left behind";
}

} // namespace test
