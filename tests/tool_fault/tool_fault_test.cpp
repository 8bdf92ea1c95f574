// Every call the tool makes into the C library while it replaces a file
// or reads one, failed in turn.  Whatever fails, the target holds either
// its old bytes or all the new ones, never a mixture, no temporary file
// is left, the user is told in one line of plain text, and the status
// says what happened: a failure before the rename changed nothing, one
// after it says that the file was replaced.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "labelled.hpp"
#include "record_test.hpp"
#include "recordio/record_files.hpp"
#include "run_tool.hpp"
#include "stopping_signals.hpp"
#include "tool.hpp"
#include "tool_seam.hpp"

namespace test {
namespace {

using tool_seam::Call;

// The tool run in a child process, in dir, with the plan armed there;
// stdout and stderr land in files.  Returns the exit status, or -1.
ToolResult run_in_process(const std::string &dir, std::vector<std::string> args,
    Call call, int nth, const std::string &stdout_path = "", int error = EIO,
    const std::string &stdin_path = "")
{
	args.insert(args.begin(), "loginrec");
	std::vector<char *> argv = argv_of(args);
	const std::string out = dir + "/.stdout", err = dir + "/.stderr";
	pid_t pid = fork();
	if (pid == 0) {
		const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
		if (!redirect(1, stdout_path.empty() ? out : stdout_path,
		        write_flags) ||
		    !redirect(2, err, write_flags) || chdir(dir.c_str()) != 0 ||
		    (!stdin_path.empty() && !redirect(0, stdin_path, O_RDONLY)))
			_exit(127);
		tool_seam::arm(call, nth, error);
		int status = loginrec::run_tool(
		    static_cast<int>(args.size()), argv.data());
		// The counts, and the calls in order, from a run that only
		// counts.
		if (call != Call::count)
			_exit(status);
		std::string counts, made;
		for (int c = 0; c < static_cast<int>(Call::count); c++)
			counts += std::to_string(
			              tool_seam::calls(static_cast<Call>(c))) +
			    " ";
		for (const tool_seam::Made &m : tool_seam::calls_made())
			made += std::string(tool_seam::name(m.call)) + " " +
			    std::to_string(m.fd) + "\n";
		recordio::write_file(dir + "/.counts", counts);
		recordio::write_file(dir + "/.calls", made);
		_exit(status);
	}
	return wait_for_tool(pid, out, err);
}

// Calls of each kind that a clean run makes.
std::vector<int> clean_counts(
    const std::string &dir, const std::vector<std::string> &args)
{
	ToolResult r = run_in_process(dir, args, Call::count, 0);
	EXPECT_EQ(r.status, 0) << r.err;
	std::string text = read_file(dir + "/.counts");
	unlink((dir + "/.counts").c_str());
	unlink((dir + "/.calls").c_str());
	std::vector<int> counts;
	std::size_t at = 0;
	while (at < text.size()) {
		std::size_t space = text.find(' ', at);
		counts.push_back(std::stoi(text.substr(at, space - at)));
		at = space + 1;
	}
	return counts;
}

struct Command : Labelled {
	std::vector<std::string> args;
	bool other_owner = false; // "out" belongs to another user (root only)
	// The new file is made under a name, as where the file system makes
	// none without one.
	bool named_new_file = false;
};

class ToolFault : public RecordFileTest,
                  public testing::WithParamInterface<Command> {
protected:
	void SetUp() override
	{
		RecordFileTest::SetUp();
		if (GetParam().other_owner && !running_as_root()) {
			GTEST_SKIP()
			    << "giving a file to another owner needs root";
		}
		tool_seam::without_unnamed_files(GetParam().named_new_file);
		old_ = records_bytes(three_records);
		restore_out();
		write_bytes("good", old_);
		std::string lines;
		for (const Record &r : three_records)
			lines += R"({"line":")" + r.line + R"(","name":")" +
			    r.name + R"(","host":")" + r.host + R"(","time":)" +
			    std::to_string(r.time) + "}\n";
		write_bytes("in.jsonl", lines + lines);
		new_ = old_ + old_;
	}

	void TearDown() override
	{
		tool_seam::without_unnamed_files(false);
		RecordFileTest::TearDown();
	}

	void restore_out()
	{
		write_bytes("out", old_);
		chmod(path("out").c_str(), 0640);
		if (GetParam().other_owner) {
			EXPECT_EQ(chown(path("out").c_str(), 4321, 1234), 0);
		}
	}

	void expect_sound(const ToolResult &r, const std::string &what)
	{
		SCOPED_TRACE(what);
		std::string now = read_file(path("out"));
		EXPECT_TRUE(now == old_ || now == new_) << "a mixture";
		EXPECT_EQ(entries(dir()),
		    (std::vector<std::string>{"good", "in.jsonl", "out"}))
		    << "a temporary file left";
		if (r.status == 0) {
			EXPECT_EQ(r.err, "");
			return;
		}
		EXPECT_EQ(r.status, 1) << r.err;
		// check reports the reader's refusal as a finding.
		if (r.err.empty() && GetParam().args[0] == "check") {
			EXPECT_NE(r.out.find("\nreader: refuses: read error\n"),
			    std::string::npos)
			    << r.out;
			return;
		}
		EXPECT_TRUE(only_safe_bytes(r.err)) << r.err;
		EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
		    << r.err;
		bool replaced = r.err.find("replaced") != std::string::npos;
		bool unchanged =
		    r.err.find("nothing changed") != std::string::npos;
		EXPECT_EQ(now == new_, replaced) << r.err;
		EXPECT_FALSE(replaced && unchanged) << r.err;
		struct stat st {};
		EXPECT_EQ(stat(path("out").c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 07777, 0640u);
		if (GetParam().other_owner) {
			EXPECT_TRUE(st.st_uid == 4321 && st.st_gid == 1234);
		}
	}

	std::string old_, new_;
};

TEST_P(ToolFault, AtEveryCallLeavesTheFilesSoundAndSaysWhatHappened)
{
	const std::vector<std::string> &args = GetParam().args;
	restore_out();
	std::vector<int> counts = clean_counts(dir(), args);
	restore_out();
	int failed = 0;
	for (int c = 0; c < static_cast<int>(Call::count); c++)
		for (int nth = 1; nth <= counts[static_cast<std::size_t>(c)];
		     nth++) {
			auto call = static_cast<Call>(c);
			ToolResult r = run_in_process(dir(), args, call, nth);
			expect_sound(r,
			    std::string(tool_seam::name(call)) + " #" +
			        std::to_string(nth) + ": " + r.err);
			failed += r.status != 0;
			restore_out();
		}
	EXPECT_GT(failed, 0) << "no failure reached the user";
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolFault,
    testing::Values(
        Command{{"make_over_a_file"}, {"make", "-o", "out", "in.jsonl"}},
        Command{{"make_over_another_users_file"},
            {"make", "-o", "out", "in.jsonl"}, true},
        Command{{"make_over_a_file_through_a_named_new_file"},
            {"make", "-o", "out", "in.jsonl"}, false, true},
        Command{{"make_over_another_users_file_through_a_named_new_file"},
            {"make", "-o", "out", "in.jsonl"}, true, true},
        Command{{"list"}, {"list", "good"}},
        Command{{"list_json"}, {"list", "--json", "--all", "good"}},
        Command{{"check"}, {"check", "good"}}),
    by_label);

class ToolReadFault : public RecordFileTest {};

// The reader cannot say why it stopped; the tool knows the size it saw.
TEST_F(ToolReadFault, ListSaysAfterWhichRecordAReadFailed)
{
	write("good", three_records);
	for (int nth = 1; nth <= 3; nth++) {
		ToolResult r = run_in_process(
		    dir(), {"list", "--json", "good"}, Call::fread, nth);
		EXPECT_EQ(r.status, 1) << nth;
		EXPECT_EQ(r.err,
		    "loginrec: good: read error after record " +
		        std::to_string(nth - 1) + "\n");
		EXPECT_EQ(
		    std::count(r.out.begin(), r.out.end(), '\n'), nth - 1);
	}
}

// With SIGPIPE ignored, a closed pipe shows as a failed write: the
// tool stops reading there instead of walking the whole file.
TEST_F(ToolReadFault, ListStopsReadingAtTheFirstFailedWrite)
{
	const std::string full = full_device_in(dir());
	if (full.empty()) {
		GTEST_SKIP() << "no /dev/full here, and making one needs root";
	}
	constexpr int records = 100000;
	std::vector<Record> many(records, three_records[0]);
	write("big", many);
	ToolResult r =
	    run_in_process(dir(), {"list", "big"}, Call::count, 0, full);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(
	    r.err, "loginrec: standard output: No space left on device\n");
	std::string counts = read_file(path(".counts"));
	unlink(path(".counts").c_str());
	int freads = std::stoi(
	    counts.substr(counts.find(' ', counts.find(' ') + 1) + 1));
	EXPECT_LT(freads, records / 10) << "read on after the write failed";
}

// check --verbose writes a line for every record here: once its output
// fails, it reads no further.
TEST_F(ToolReadFault, CheckStopsReadingAtTheFirstFailedWrite)
{
	const std::string full = full_device_in(dir());
	if (full.empty()) {
		GTEST_SKIP() << "no /dev/full here, and making one needs root";
	}
	constexpr int records = 100000;
	std::vector<Record> many(records, {"tty1", "r\x1b", "", 1797955757});
	write("big", many);
	ToolResult r = run_in_process(
	    dir(), {"check", "--verbose", "big"}, Call::count, 0, full);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(
	    r.err, "loginrec: standard output: No space left on device\n");
	std::string counts = read_file(path(".counts"));
	unlink(path(".counts").c_str());
	int reads = std::stoi(counts.substr(counts.find(' ') + 1));
	EXPECT_LT(reads, 10) << "read on after the write failed";
}

void cut_to_one_record()
{
	(void)truncate("good", 40);
}

// A file cut short while list reads it (rotated, say) is an error, once
// the records it still had are listed.
TEST_F(ToolReadFault, ListOfAFileThatShrankIsAFailure)
{
	write("good", three_records);
	tool_seam::at_call(Call::fread, 1, cut_to_one_record);
	ToolResult r =
	    run_in_process(dir(), {"list", "--json", "good"}, Call::count, 0);
	tool_seam::at_call(Call::count, 0, nullptr);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "loginrec: good: the file shrank while it was read; 1 record "
	    "listed\n");
	EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

void cut_history_to_one_record()
{
	(void)truncate("wtmp", 40);
}

// However far the pairing has gone, the look back through the records
// still to come included, a history cut short is said once, of its name.
TEST_F(ToolReadFault, SessionsSayOnceOfAHistoryThatShrank)
{
	std::vector<Record> history;
	history.reserve(70000);
	for (int i = 0; i < 70000; i++)
		history.push_back({std::to_string(i), "u", "", i});
	write("wtmp", history);
	const std::vector<std::string> args = {"sessions", "--json", "wtmp"};
	int reads =
	    clean_counts(dir(), args)[static_cast<std::size_t>(Call::pread)];
	// The look back reads the records before the 65,537th from the end,
	// among the last few reads of the walk.
	int shrank = 0;
	for (int nth = std::max(1, reads - 5); nth <= reads; nth++) {
		write("wtmp", history);
		tool_seam::at_call(Call::pread, nth, cut_history_to_one_record);
		ToolResult r = run_in_process(dir(), args, Call::count, 0);
		EXPECT_EQ(r.err.find("wtmp: wtmp:"), std::string::npos)
		    << r.err;
		shrank += r.err ==
		    "loginrec: wtmp: the file shrank while it was read\n";
	}
	tool_seam::at_call(Call::count, 0, nullptr);
	EXPECT_GT(shrank, 0) << "the cut was never met";
}

// The path is swapped for another file as soon as the tool has opened it
// once: all it says must still be of the file it opened.
class SwappedFile : public RecordFileTest,
                    public testing::WithParamInterface<Command> {};

void swap_in_the_other_file()
{
	(void)rename("other", "good");
}

TEST_P(SwappedFile, ChangesNothingTheToolSaysOfTheFileItOpened)
{
	write("good", three_records);
	ToolResult before =
	    run_in_process(dir(), GetParam().args, Call::count, 0);
	write("other", {three_records[1]});
	tool_seam::after_opening("good", swap_in_the_other_file);
	ToolResult swapped =
	    run_in_process(dir(), GetParam().args, Call::count, 0);
	tool_seam::after_opening("good", nullptr);
	EXPECT_FALSE(std::filesystem::exists(path("other")))
	    << "the tool never opened the file by its name";
	EXPECT_EQ(swapped.status, before.status) << swapped.err;
	EXPECT_EQ(swapped.out, before.out);
	EXPECT_EQ(swapped.err, before.err);
}

INSTANTIATE_TEST_SUITE_P(Commands, SwappedFile,
    testing::Values(Command{{"list"}, {"list", "--json", "--all", "good"}},
        Command{{"sessions"}, {"sessions", "--json", "good"}},
        Command{{"check"}, {"check", "good"}}),
    by_label);

// Without /proc a file could be opened only by its name a second time,
// which might by then name a device: the tool reads no such file.
class WithoutProc : public RecordFileTest,
                    public testing::WithParamInterface<Command> {
protected:
	void TearDown() override
	{
		tool_seam::without_proc(false);
		tool_seam::after_opening("good", nullptr);
		RecordFileTest::TearDown();
	}
};

TEST_P(WithoutProc, ReadsNoFileItWouldHaveToOpenByNameTwice)
{
	write("good", three_records);
	write("other", {three_records[1]});
	tool_seam::without_proc(true);
	tool_seam::after_opening("good", swap_in_the_other_file);
	ToolResult r = run_in_process(dir(), GetParam().args, Call::count, 0);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "loginrec: cannot read good safely without /proc" +
	        std::string(
	            GetParam().args[0] == "make" ? "; nothing changed" : "") +
	        "\n");
	EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Commands, WithoutProc,
    testing::Values(Command{{"list"}, {"list", "--json", "--all", "good"}},
        Command{{"sessions"}, {"sessions", "--json", "good"}},
        Command{{"usage"}, {"usage", "good"}},
        Command{{"check"}, {"check", "good"}},
        Command{{"make_input"}, {"make", "-o", "out", "good"}}),
    by_label);

// make -o x, x root's link to "mine": another user's link to "victim"
// swapped in for it between the steps of following it must neither be
// followed nor have its text read for the judged link's.
class SwappedLink : public RecordFileTest {
protected:
	void SetUp() override
	{
		RecordFileTest::SetUp();
		if (!running_as_root()) {
			GTEST_SKIP()
			    << "giving a link to another user needs root";
		}
		victim_ = read_file(write("victim", three_records));
		write("mine", three_records);
		std::filesystem::create_symlink("mine", path("x"));
		write_bytes("in.jsonl", "{\"line\":\"tty1\",\"time\":1}\n");
	}
	void TearDown() override
	{
		tool_seam::before_opening("x", nullptr);
		tool_seam::at_call(Call::count, 0, nullptr);
		RecordFileTest::TearDown();
	}

	std::string victim_;
};

void swap_in_another_users_link()
{
	(void)symlink("victim", "y");
	(void)lchown("y", 4321, 4321);
	(void)rename("y", "x");
}

TEST_F(SwappedLink, BeforeItIsOpenedIsJudgedAsTheLinkOpened)
{
	tool_seam::before_opening("x", swap_in_another_users_link);
	ToolResult r = run_in_process(
	    dir(), {"make", "-o", "x", "in.jsonl"}, Call::count, 0);
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("the symbolic link x belongs to user 4321"),
	    std::string::npos)
	    << r.err;
	EXPECT_EQ(read_file(path("victim")), victim_);
	EXPECT_EQ(read_file(path("mine")).size(), 120u);
}

TEST_F(SwappedLink, BeforeItsTextIsReadLeadsWhereTheJudgedLinkLed)
{
	tool_seam::at_call(Call::readlink, 1, swap_in_another_users_link);
	ToolResult r = run_in_process(
	    dir(), {"make", "-o", "x", "in.jsonl"}, Call::count, 0);
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("victim")), victim_);
	EXPECT_EQ(read_file(path("mine")).size(), 40u);
}

// The calls of a run that only counts, in order: "name fd" a line each.
std::vector<std::pair<std::string, int>> calls_of_a_run(const std::string &dir)
{
	std::vector<std::pair<std::string, int>> calls;
	std::istringstream lines(read_file(dir + "/.calls"));
	for (std::string name; lines >> name;) {
		int fd = -1;
		lines >> fd;
		calls.emplace_back(name, fd);
	}
	unlink((dir + "/.calls").c_str());
	unlink((dir + "/.counts").c_str());
	return calls;
}

// A file the kernel makes as it is read (a byte of /proc/kmsg read is
// gone from the kernel's log) is told by its file system and refused
// with nothing of it read, named or on standard input, through a link
// or not.
struct KernelFileCase : Labelled {
	std::vector<std::string> args;
	bool on_standard_input;
};

class KernelFile : public RecordFileTest,
                   public testing::WithParamInterface<KernelFileCase> {};

TEST_P(KernelFile, IsRefusedWithNothingOfItRead)
{
	const KernelFileCase &c = GetParam();
	std::filesystem::create_symlink("/proc/self/status", path("k"));
	ToolResult r = run_in_process(dir(), c.args, Call::count, 0, "", EIO,
	    c.on_standard_input ? path("k") : "");
	int reads = 0;
	for (const auto &call : calls_of_a_run(dir()))
		reads += call.first == "read" || call.first == "pread" ||
		    call.first == "fread";
	EXPECT_EQ(reads, 0);
	EXPECT_EQ(r.status, 1);
	std::string name = c.on_standard_input ? "<stdin>" : "k";
	if (c.args[0] == "check") {
		EXPECT_EQ(r.out,
		    name +
		        ": a file the kernel makes as it is read, as in "
		        "/proc and /sys\nreader: accepts: the reader reads "
		        "whatever the kernel makes of it; nothing of it is "
		        "read here, and the other commands refuse it\n");
		return;
	}
	// make says too what became of its target.
	std::string end = c.args[0] == "make" ? "; nothing changed\n" : "\n";
	EXPECT_EQ(r.err,
	    "loginrec: " + name +
	        ": a file the kernel makes as it is read, as in /proc and "
	        "/sys: not login records, and not read" +
	        end);
}

INSTANTIATE_TEST_SUITE_P(Commands, KernelFile,
    testing::Values(KernelFileCase{{"list"}, {"list", "k"}, false},
        KernelFileCase{{"list_of_standard_input"}, {"list", "-"}, true},
        KernelFileCase{{"sessions"}, {"sessions", "k"}, false},
        KernelFileCase{{"usage_of_standard_input"}, {"usage", "-"}, true},
        KernelFileCase{{"check"}, {"check", "k"}, false},
        KernelFileCase{{"check_of_standard_input"}, {"check", "-"}, true},
        KernelFileCase{{"make_from_it"}, {"make", "-o", "out", "k"}, false}),
    by_label);

// The copies of one run take at most half the space that was free where
// they are made, together, whatever --max-copy allows; where the file
// system tells no size, the stated bound alone applies.
TEST_F(ToolReadFault, TheCopiesOfARunTakeAtMostHalfTheFreeSpaceTogether)
{
	// 8,000 bytes each, the second history after the first.
	const std::string bytes[] = {
	    records_bytes(std::vector<Record>(200, {"tty1", "a", "", 100})),
	    records_bytes(std::vector<Record>(200, {"tty2", "b", "", 900}))};
	const struct {
		const char *label;
		long long free;
		bool sized;
		int fifos, status;
	} cases[] = {
	    {"one_past_half", 10000, true, 1, 1},
	    {"one_within_half", 16000, true, 1, 0},
	    {"two_each_within_half_past_it_together", 24000, true, 2, 1},
	    {"two_within_half_together", 32000, true, 2, 0},
	    {"no_size_told", 0, false, 2, 0},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		std::vector<std::string> args = {"usage"};
		std::vector<pid_t> writers;
		for (int i = 0; i < c.fifos; i++) {
			std::string name = "fifo" + std::to_string(i);
			ASSERT_EQ(mkfifo(path(name).c_str(), 0600), 0);
			writers.push_back(write_to_fifo(path(name), bytes[i]));
			ASSERT_GT(writers.back(), 0);
			args.push_back(name);
		}
		tool_seam::free_space(c.free, c.sized);
		ToolResult r = run_in_process(dir(), args, Call::count, 0);
		tool_seam::free_space(-1);
		calls_of_a_run(dir());
		for (pid_t writer : writers) {
			kill(writer, SIGKILL);
			waitpid(writer, nullptr, 0);
		}
		for (int i = 0; i < c.fifos; i++)
			unlink(path("fifo" + std::to_string(i)).c_str());
		EXPECT_EQ(r.status, c.status) << r.err;
		if (c.status != 0) {
			EXPECT_TRUE(
			    r.err.starts_with("loginrec: " + args.back() +
			        ": copying it to a temporary file in "))
			    << r.err;
			EXPECT_TRUE(r.err.ends_with(": more than " +
			    std::to_string(c.free / 2) +
			    " bytes, half the space that was free there\n"))
			    << r.err;
		}
	}
}

class Commit : public RecordFileTest {
protected:
	void TearDown() override
	{
		tool_seam::without_unnamed_files(false);
		tool_seam::at_call(Call::count, 0, nullptr);
		RecordFileTest::TearDown();
	}
};

// The new file is flushed before it takes the target's name, and the
// directory after, so that a crash leaves one file or the other: with
// no name until then, it is linked under the name where there was no
// file, else under a temporary one renamed over the file; made with a
// name, it is renamed.
struct CommitCase : Labelled {
	bool target_exists;
	bool named_new_file;
	std::vector<std::string> sequence; // of fsync, link and rename
};

class CommitSteps : public Commit,
                    public testing::WithParamInterface<CommitCase> {};

TEST_P(CommitSteps, FlushTheFileNameItThenFlushTheDirectory)
{
	const CommitCase &c = GetParam();
	if (c.target_exists)
		write("out", three_records);
	write_bytes("in.jsonl", "{\"line\":\"tty1\",\"time\":1}\n");
	tool_seam::without_unnamed_files(c.named_new_file);
	ToolResult r = run_in_process(
	    dir(), {"make", "-o", "out", "in.jsonl"}, Call::count, 0);
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<std::string> sequence;
	std::vector<int> fds;
	for (const auto &call : calls_of_a_run(dir()))
		if (call.first == "fsync" || call.first == "rename" ||
		    call.first == "link") {
			sequence.push_back(call.first);
			fds.push_back(call.second);
		}
	ASSERT_EQ(sequence, c.sequence);
	// The first flush is of the file, the last of the directory named in.
	EXPECT_NE(fds.front(), fds[fds.size() - 2]);
	EXPECT_EQ(fds.back(), fds[fds.size() - 2]);
	EXPECT_EQ(read_file(path("out")).size(), 40u);
	EXPECT_EQ(
	    entries(dir()), (std::vector<std::string>{"in.jsonl", "out"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, CommitSteps,
    testing::Values(CommitCase{{"new_file_over_a_file"}, true, false,
                        {"fsync", "link", "rename", "fsync"}},
        CommitCase{{"new_file_where_there_was_none"}, false, false,
            {"fsync", "link", "fsync"}},
        CommitCase{{"named_new_file_over_a_file"}, true, true,
            {"fsync", "rename", "fsync"}},
        CommitCase{{"named_new_file_where_there_was_none"}, false, true,
            {"fsync", "rename", "fsync"}}),
    by_label);

void make_out()
{
	(void)::close(::open("out", O_WRONLY | O_CREAT | O_EXCL, 0644));
}

void swap_out_for_another_file()
{
	(void)::rename("other", "out");
}

// A file made, or swapped in, at the target's name while the new one
// was written was never judged: it stays, and nothing changes.
TEST_F(Commit, OfATargetMadeOrSwappedWhileItWasWrittenChangesNothing)
{
	write_bytes("in.jsonl", "{\"line\":\"tty1\",\"time\":1}\n");
	for (bool named : {false, true}) {
		SCOPED_TRACE(
		    named ? "named new file" : "new file without a name");
		tool_seam::without_unnamed_files(named);
		unlink(path("out").c_str());
		tool_seam::at_call(Call::fsync, 1, make_out);
		ToolResult made = run_in_process(
		    dir(), {"make", "-o", "out", "in.jsonl"}, Call::count, 0);
		calls_of_a_run(dir());
		EXPECT_EQ(made.status, 1);
		EXPECT_EQ(made.err,
		    named
		        ? "loginrec: out: changed while it was written, so it "
		          "is not replaced; nothing changed\n"
		        : "loginrec: out: was made by someone else while it "
		          "was written, so it is not replaced; nothing "
		          "changed\n");
		EXPECT_EQ(read_file(path("out")), "");

		write("out", three_records);
		std::string other =
		    read_file(write("other", {three_records[1]}));
		tool_seam::at_call(Call::fsync, 1, swap_out_for_another_file);
		ToolResult swapped = run_in_process(
		    dir(), {"make", "-o", "out", "in.jsonl"}, Call::count, 0);
		calls_of_a_run(dir());
		EXPECT_EQ(swapped.status, 1);
		EXPECT_EQ(swapped.err,
		    "loginrec: out: changed while it was written, so it is not "
		    "replaced; nothing changed\n");
		EXPECT_EQ(read_file(path("out")), other);
		EXPECT_EQ(entries(dir()),
		    (std::vector<std::string>{"in.jsonl", "out"}));
	}
}

// Made under a name, as where the file system makes no file without
// one, the new file is removed by each signal that stops the tool and
// can be caught.
class NamedNewFileStopped : public RecordFileTest,
                            public testing::WithParamInterface<StoppingSignal> {
};

TEST_P(NamedNewFileStopped, BySignalIsRemoved)
{
	std::string before = read_file(write("out", three_records));
	std::string lines;
	for (int i = 0; i < 1000; i++)
		lines +=
		    "{\"line\":\"tty1\",\"time\":" + std::to_string(i) + "}\n";
	ToolOnAnOpenPipe tool(dir(), [] {
		tool_seam::without_unnamed_files(true);
		std::vector<std::string> args = {
		    "loginrec", "make", "-o", "out"};
		std::vector<char *> argv = argv_of(args);
		_exit(loginrec::run_tool(
		    static_cast<int>(args.size()), argv.data()));
	});
	ASSERT_TRUE(tool.feed(lines));
	EXPECT_EQ(entries(dir()).size(), 2u) << "no named new file";
	std::optional<int> status = tool.stop(GetParam().number);
	if (!status) {
		GTEST_SKIP()
		    << "SIG" << GetParam().name
		    << " does not reach the tool here (an emulator keeps "
		       "some signals for itself)";
	}
	EXPECT_TRUE(
	    WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().number)
	    << "status " << *status;
	EXPECT_EQ(entries(dir()), std::vector<std::string>{"out"});
	EXPECT_EQ(read_file(path("out")), before);
}

INSTANTIATE_TEST_SUITE_P(Catchable, NamedNewFileStopped,
    testing::ValuesIn(catchable_stopping_signals()), signal_label);

// A signal that interrupts a read or a write leaves it to be tried
// again: every such call interrupted in turn changes nothing the user
// sees.
struct Interrupted : Labelled {
	std::vector<std::string> args;
	Call call;
};

class InterruptedCall : public RecordFileTest,
                        public testing::WithParamInterface<Interrupted> {};

TEST_P(InterruptedCall, IsTriedAgain)
{
	std::vector<Record> many(3000, three_records[0]);
	write("good", many);
	write_bytes("in.jsonl",
	    std::string(3000, ' ') +
	        "{\"line\":\"tty1\",\"name\":\"u\",\"time\":5}\n");
	const Interrupted &c = GetParam();
	const std::string in = path("good");
	ToolResult clean =
	    run_in_process(dir(), c.args, Call::count, 0, "", EIO, in);
	ASSERT_EQ(clean.status, 0) << clean.err;
	std::istringstream counts(read_file(path(".counts")));
	std::vector<int> n;
	for (int k; counts >> k;)
		n.push_back(k);
	calls_of_a_run(dir());
	std::string made =
	    std::filesystem::exists(path("out")) ? read_file(path("out")) : "";
	int tried = n[static_cast<std::size_t>(c.call)];
	ASSERT_GT(tried, 0) << "the command makes no such call";
	for (int nth = 1; nth <= tried; nth++) {
		ToolResult r =
		    run_in_process(dir(), c.args, c.call, nth, "", EINTR, in);
		EXPECT_EQ(r.status, clean.status) << nth << ": " << r.err;
		EXPECT_EQ(r.out, clean.out) << nth;
		EXPECT_EQ(r.err, clean.err) << nth;
		if (!made.empty()) {
			EXPECT_EQ(read_file(path("out")), made) << nth;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Calls, InterruptedCall,
    testing::Values(
        Interrupted{{"check_reads"}, {"check", "good"}, Call::pread},
        Interrupted{{"list_of_standard_input_reads"}, {"list", "--json", "-"},
            Call::read},
        Interrupted{{"sessions_reads_back"}, {"sessions", "good"}, Call::pread},
        Interrupted{{"list_writes"}, {"list", "--json", "good"}, Call::write},
        Interrupted{{"make_reads_and_writes"},
            {"make", "-o", "out", "in.jsonl"}, Call::read},
        Interrupted{
            {"make_writes"}, {"make", "-o", "out", "in.jsonl"}, Call::write}),
    by_label);

// A read that fails part-way is the command's failure, after what was
// read, whether from a FIFO or a file.
TEST_F(ToolReadFault, ListOfAFifoWhoseReadFailsExitsOne)
{
	std::string bytes =
	    records_bytes(std::vector<Record>(3000, three_records[0]));
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	pid_t writer = write_to_fifo(path("fifo"), bytes);
	ASSERT_GT(writer, 0);
	ToolResult r =
	    run_in_process(dir(), {"list", "--json", "fifo"}, Call::read, 2);
	kill(writer, SIGKILL);
	waitpid(writer, nullptr, 0);
	EXPECT_EQ(r.status, 1);
	EXPECT_TRUE(
	    r.err.starts_with("loginrec: fifo: read error after record "))
	    << r.err;
	EXPECT_TRUE(r.err.ends_with(": Input/output error\n")) << r.err;
}

// A history through a FIFO is copied by splice; where the kernel cannot
// splice it, block by block with the same answer; where the copy fails
// part-way, the command's failure.
TEST_F(ToolReadFault, AHistoryFromAFifoIsCopiedWhateverSpliceSays)
{
	std::vector<Record> history;
	for (int i = 0; i < 3000; i++) {
		history.push_back({"tty1", "alice", "", 100 + 2 * i});
		history.push_back({"tty1", "", "", 101 + 2 * i});
	}
	write("wtmp", history);
	const std::string bytes = read_file(path("wtmp"));
	ToolResult from_file =
	    run_in_process(dir(), {"usage", "--json", "wtmp"}, Call::count, 0);
	ASSERT_EQ(from_file.status, 0) << from_file.err;
	ASSERT_NE(from_file.out, "");
	const struct {
		const char *label;
		int nth, error, status;
	} cases[] = {
	    {"splice_untaken_by_the_kernel", 1, EINVAL, 0},
	    {"splice_failing_part_way", 2, EIO, 1},
	};
	for (const auto &c : cases) {
		ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
		pid_t writer = write_to_fifo(path("fifo"), bytes);
		ASSERT_GT(writer, 0);
		ToolResult r = run_in_process(dir(), {"usage", "--json", "-"},
		    Call::splice, c.nth, "", c.error, path("fifo"));
		kill(writer, SIGKILL);
		waitpid(writer, nullptr, 0);
		unlink(path("fifo").c_str());
		EXPECT_EQ(r.status, c.status) << c.label << ": " << r.err;
		if (c.status == 0) {
			EXPECT_EQ(r.out, from_file.out) << c.label;
			EXPECT_EQ(r.err, from_file.err) << c.label;
		} else {
			EXPECT_TRUE(r.err.starts_with(
			    "loginrec: <stdin>: copying it to "
			    "a temporary file in "))
			    << c.label << ": " << r.err;
			EXPECT_TRUE(r.err.ends_with(": Input/output error\n"))
			    << r.err;
			EXPECT_EQ(r.out, "");
		}
	}
}

TEST_F(ToolReadFault, CheckWhoseReadFailsPartWayExitsOne)
{
	write("good", std::vector<Record>(5000, three_records[0]));
	ToolResult r = run_in_process(dir(), {"check", "good"}, Call::pread, 3);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "loginrec: good: read error: Input/output error\n");
}

void swap_in_another_out()
{
	(void)rename("other", "out");
}

// The target looked at, then swapped for another file before it is
// opened: nothing is replaced.
TEST_F(Commit, OfATargetSwappedBetweenLookAndOpenChangesNothing)
{
	write("out", three_records);
	std::string other = read_file(write("other", {three_records[1]}));
	write_bytes("in.jsonl", "{\"line\":\"tty1\",\"time\":1}\n");
	tool_seam::before_opening("out", swap_in_another_out);
	ToolResult r = run_in_process(
	    dir(), {"make", "-o", "out", "in.jsonl"}, Call::count, 0);
	tool_seam::before_opening("out", nullptr);
	calls_of_a_run(dir());
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "loginrec: out: changed while it was looked at; nothing changed\n");
	EXPECT_EQ(read_file(path("out")), other);
}

} // namespace
} // namespace test
