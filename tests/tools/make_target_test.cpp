// loginrec make's replacement of its target: whatever fails, and
// wherever, the target is as it was (bytes, owner, mode, attributes),
// nothing is left beside it, and the user is told in one line; no link,
// file or name another user could plant steers it.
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
#include "stopping_signals.hpp"

namespace test {
namespace {

namespace fs = std::filesystem;

// Every bit of the mode is kept, the sticky bit among them.
TEST_F(Make, ReplacesTheTargetKeepingItsMode)
{
	for (mode_t mode : {0640, 0600, 01644}) {
		SCOPED_TRACE(mode);
		write("out", three_records);
		ASSERT_EQ(chmod(path("out").c_str(), mode), 0);
		ASSERT_EQ(mode_of("out"), mode);
		ToolResult r = run({"make", "-o", "out"}, json_records(100));
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(read_file(path("out")).size(), 4000u);
		EXPECT_EQ(mode_of("out"), mode);
		EXPECT_EQ(entries(), std::vector<std::string>{"out"});
	}
}

struct WriteFailure : Labelled {
	// Whether a file stands at the target before make runs. Without one, a failure must leave the
	// directory empty.
	bool earlier_target;
	const char *reason; // expected within the one line on stderr
};

class MakeWriteFailure : public Make,
                         public testing::WithParamInterface<WriteFailure> {};

// The output, 200 records, is 8000 bytes; the limit stops it at 4096.
TEST_P(MakeWriteFailure, LeavesTheTargetAsItWas)
{
#ifdef LOGINREC_COVERAGE
	GTEST_SKIP() << "the coverage build's counts are written past the file "
	                "size limit too, and it says so on the standard error";
#endif
	const WriteFailure &c = GetParam();
	std::string before;
	if (c.earlier_target) {
		// write gives back the path, which the next line turns into the contents to compare with
		// later.
		before = write("out", three_records);
		before = read_file(before);
		// Mode 0604 is one that a newly created file would hardly get by itself, so finding it
		// afterwards tells that the old file is still there.
		fs::permissions(path("out"),
		    fs::perms::owner_read | fs::perms::owner_write |
		        fs::perms::others_read);
	}
	ToolEnvironment env;
	env.file_size_limit = 4096;
	ToolResult r = run({"make", "-o", "out"}, json_records(200), env);
	// Writing past the limit also raises SIGXFSZ, which by default ends the process. An ordinary
	// exit with status 1 and a message is wanted instead.
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    std::string("loginrec: out: ") + c.reason + "; nothing changed\n");
	if (c.earlier_target) {
		EXPECT_EQ(read_file(path("out")), before);
		EXPECT_EQ(mode_of("out"), 0604u);
		EXPECT_EQ(entries(), std::vector<std::string>{"out"});
	} else {
		// A part of the output under any name, the target's or another, would show here.
		EXPECT_EQ(entries(), std::vector<std::string>{});
	}
}

// Both rows meet the same limit and want the same words, so what the user reads does not depend on
// whether a target existed.
INSTANTIATE_TEST_SUITE_P(FileTooLarge, MakeWriteFailure,
    testing::Values(WriteFailure{{"over_a_target"}, true, "File too large"},
        WriteFailure{{"with_no_target"}, false, "File too large"}),
    by_label);

TEST_F(Make, FailsInOneLineWhereTheTargetCannotBeReplaced)
{
	fs::create_directory(path("ro"));
	write("ro/out", three_records);
	// Mode 0500 lets the directory be listed and searched but not written, so no replacement can
	// be put in it, although the file inside could itself be written.
	fs::permissions(
	    path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
	fs::create_directory(path("dir"));
	write("dir/inside", three_records);

	ToolEnvironment as_a_user;
	// Root is not held back by permission bits, so without this a run of the tests as root would
	// see the replacement succeed.
	as_a_user.honour_file_modes = true;
	ToolResult r =
	    run({"make", "-o", "ro/out"}, json_records(2), as_a_user);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(
	    r.err, "loginrec: ro/out: Permission denied; nothing changed\n");
	EXPECT_EQ(read_file(path("ro/out")), records_bytes(three_records));
	// Write permission is needed again before the test's directory can be cleared away.
	fs::permissions(path("ro"), fs::perms::owner_all);
	EXPECT_EQ(std::distance(fs::directory_iterator(path("ro")),
	              fs::directory_iterator()),
	    1);

	// A directory as the target is refused by its kind, with no need for special permissions, and
	// what it contains stays.
	r = run({"make", "-o", "dir"}, json_records(2));
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "loginrec: dir: a directory, not a regular file; nothing "
	    "changed\n");
	EXPECT_TRUE(fs::is_directory(path("dir")));
	EXPECT_EQ(read_file(path("dir/inside")), records_bytes(three_records));
	// Neither failure may leave a file beside the two directories.
	EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "ro"}));
}

TEST_F(Make, FailedMakeLeavesAnExistingOutputAlone)
{
	write("out", three_records);
	// The first line is a good record and the second is broken, so make has already accepted a
	// record when it fails. Even then the three old records must stand.
	ToolResult r = run({"make", "-o", "out"}, good_line + "\n{oops\n");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(read_file(path("out")), records_bytes(three_records));
}

// What stands at the target before make runs, and how to tell that it
// is still there, unchanged, afterwards.
struct TargetCase : Labelled {
	// Making a device node takes root; a row with this set is skipped for other users.
	bool needs_root;
	// Makes "out" in dir; false when the machine does not allow it.
	bool (*make)(const std::string &dir);
	// Most rows give the start of the message and are searched for in the output, so the closing
	// words need not be repeated in each.
	const char *message; // expected within the one line on stderr
	// Whether "out" is as make() left it.
	bool (*unchanged)(const std::string &dir);
};

// lstat looks at the name itself, so a symbolic link counts as a link and not as whatever it
// points to. A name that is missing gives false.
bool is_kind(const std::string &dir, mode_t kind)
{
	struct stat st {};
	return lstat((dir + "/out").c_str(), &st) == 0 &&
	    (st.st_mode & S_IFMT) == kind;
}

// Binding a Unix socket to a path is what creates the node in the file system.
bool make_socket(const std::string &dir)
{
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un addr{};
	addr.sun_family = AF_UNIX;
	std::string path = dir + "/out";
	// The comparison keeps one byte free for the terminating zero, which the zeroed address
	// supplies. A test directory with too long a path gives false, and the test then reports that
	// the target could not be made.
	if (fd < 0 || path.size() >= sizeof addr.sun_path)
		return false;
	std::copy(path.begin(), path.end(), addr.sun_path);
	bool made =
	    bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
	// Closing the descriptor does not remove the name, so the socket stays at the target for make
	// to find.
	close(fd);
	return made;
}

// Each row pairs a function that makes the target with one that recognises it afterwards. The
// lambdas capture nothing, which lets them be stored as plain function pointers, so all they know
// of the test is the directory they are given.
const TargetCase target_cases[] = {
    {{"character_device"}, true,
        [](const std::string &d) {
	        return mknod((d + "/out").c_str(), S_IFCHR | 0666,
	                   makedev(1, 3)) == 0;
        },
        "out: a character device, not a regular file; nothing changed",
        [](const std::string &d) {
	        // The device number is compared as well as the kind, so another character device in
	        // its place would not pass.
	        struct stat st {};
	        return stat((d + "/out").c_str(), &st) == 0 &&
	            S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
        }},
    {{"block_device"}, true,
        [](const std::string &d) {
	        return mknod((d + "/out").c_str(), S_IFBLK | 0600,
	                   makedev(7, 200)) == 0;
        },
        "out: a block device, not a regular file",
        [](const std::string &d) { return is_kind(d, S_IFBLK); }},
    {{"fifo"}, false,
        [](const std::string &d) {
	        return mkfifo((d + "/out").c_str(), 0644) == 0;
        },
        "out: a FIFO, not a regular file",
        [](const std::string &d) { return is_kind(d, S_IFIFO); }},
    {{"socket"}, false, make_socket, "out: a socket, not a regular file",
        [](const std::string &d) { return is_kind(d, S_IFSOCK); }},
    {{"directory"}, false,
        [](const std::string &d) {
	        return mkdir((d + "/out").c_str(), 0755) == 0;
        },
        "out: a directory, not a regular file",
        [](const std::string &d) { return is_kind(d, S_IFDIR); }},
    {{"dangling_link"}, false,
        [](const std::string &d) {
	        return symlink("nowhere", (d + "/out").c_str()) == 0;
        },
        "out: a symbolic link to a file that does not exist",
        [](const std::string &d) {
	        // The link must still point to the same name, and make must not have created the file
	        // that the name lacks.
	        return is_kind(d, S_IFLNK) &&
	            fs::read_symlink(d + "/out") == "nowhere" &&
	            !fs::exists(d + "/nowhere");
        }},
    {{"link_to_a_device"}, true,
        [](const std::string &d) {
	        // Two entries are made here, the node and a link to it; the test takes the node out of
	        // its listing before it compares.
	        return mknod((d + "/null").c_str(), S_IFCHR | 0666,
	                   makedev(1, 3)) == 0 &&
	            symlink("null", (d + "/out").c_str()) == 0;
        },
        "out: a character device, not a regular file",
        [](const std::string &d) {
	        // Both are checked: the link must still be a link to null, and null must still be the
	        // same device and not a file of records.
	        struct stat st {};
	        return fs::read_symlink(d + "/out") == "null" &&
	            stat((d + "/null").c_str(), &st) == 0 &&
	            S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
        }},
};

class MakeTarget : public Make,
                   public testing::WithParamInterface<TargetCase> {};

// Every kind of target goes through the same steps: make it, run the tool, then look for the
// refusal and for the target as it was. The tool gets good input, so the target is the sole reason
// to fail.
TEST_P(MakeTarget, ThatIsNotARegularFileIsRefusedAndLeftAsItWas)
{
	const TargetCase &c = GetParam();
	if (c.needs_root && !running_as_root()) {
		GTEST_SKIP() << "making a device node needs root";
	}
	ASSERT_TRUE(c.make(dir())) << "could not make the target";
	ToolResult r = run({"make", "-o", "out"}, json_records(2));
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
	// One newline means one line, whatever the row's message leaves unsaid.
	EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
	EXPECT_TRUE(c.unchanged(dir()));
	std::vector<std::string> left = entries();
	std::erase(left, "null"); // the node a device link names
	EXPECT_EQ(left, std::vector<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MakeTarget, testing::ValuesIn(target_cases), by_label);

// A path to /proc from the test's directory that no emulator maps into
// its own root: up to the root, as ".." stops there, then down.
std::string proc_path(const std::string &rest)
{
	std::string up;
	for (int i = 0; i < 64; i++)
		up += "../";
	return up + "proc/" + rest;
}

// A name that leads to an open descriptor, as a script's
// OUT=${1:-/dev/stdout} gives one, is written as it is: the history
// that standard output appends to keeps every record it had.
TEST_F(Make, WritesToTheDescriptorANameLeadsToAndReplacesNothing)
{
	write("wtmp", three_records);
	fs::create_symlink(proc_path("self/fd/1"), path("out"));
	const std::vector<std::string> names = {proc_path("self/fd/1"),
	    proc_path("thread-self/fd/1"), proc_path("self/task/../fd/1"),
	    "out"};
	for (const std::string &name : names) {
		const std::string had = read_file(path("wtmp"));
		ToolEnvironment env;
		env.stdout_path = path("wtmp");
		env.stdout_appends = true;
		ToolResult r = run({"make", "-o", name}, json_records(2), env);
		EXPECT_EQ(r.status, 0) << name << ": " << r.err;
		std::string now = read_file(path("wtmp"));
		ASSERT_EQ(now.size(), had.size() + 80) << name;
		EXPECT_EQ(now.substr(0, had.size()), had) << name;
		EXPECT_TRUE(fs::is_symlink(path("out")));
	}
	if (!tool_runs_under_emulator()) {
		ToolEnvironment env;
		env.stdout_path = path("wtmp");
		env.stdout_appends = true;
		for (const char *name : {"/dev/stdout", "/dev/fd/1"}) {
			auto had = read_file(path("wtmp")).size();
			ToolResult r =
			    run({"make", "-o", name}, json_records(1), env);
			EXPECT_EQ(r.status, 0) << name << ": " << r.err;
			EXPECT_EQ(read_file(path("wtmp")).size(), had + 40)
			    << name;
		}
	}
}

// Every other link of a process in /proc leads to what that process
// holds, not to a path: none is followed, and nothing changes.
TEST_F(Make, FollowsNoOtherLinkOfAProcessInProc)
{
	write("wtmp", three_records);
	const std::string before = read_file(path("wtmp"));
	// The test's own descriptor, on a file of its directory, so that a
	// walk that followed it would stay there.
	int held = open(path("wtmp").c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(held, 0);
	const std::string another_process =
	    proc_path(std::to_string(getpid()) + "/fd/" + std::to_string(held));
	const struct {
		std::string name, why;
	} cases[] = {
	    {another_process,
	        "of /proc names what a process holds open, not a path, so "
	        "it is not followed; nothing changed"},
	    {proc_path("self/cwd/wtmp"),
	        "of /proc names what a process holds open, not a path, so "
	        "it is not followed; nothing changed"},
	    {proc_path("self/fd/900"),
	        "names descriptor 900, which is not open; nothing changed"},
	    {proc_path("self/fd/one"), "names no descriptor; nothing changed"},
	};
	for (const auto &c : cases) {
		ToolEnvironment env;
		env.stdout_path = path("wtmp");
		env.stdout_appends = true;
		ToolResult r =
		    run({"make", "-o", c.name}, json_records(2), env);
		EXPECT_EQ(r.status, 1) << c.name;
		EXPECT_TRUE(r.err.ends_with(c.why + "\n")) << r.err;
		EXPECT_EQ(read_file(path("wtmp")), before) << c.name;
	}
	close(held);
	EXPECT_EQ(entries(), std::vector<std::string>{"wtmp"});
}

TEST_F(Make, ThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink)
{
	fs::create_directory(path("real"));
	// The link and the file it names are in different directories, so the test can tell which of
	// the two was replaced.
	write("real/utmp", three_records);
	fs::create_symlink("real/utmp", path("out"));
	ToolResult r = run({"make", "-o", "out"}, json_records(2));
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_TRUE(fs::is_symlink(path("out")));
	EXPECT_EQ(fs::read_symlink(path("out")), "real/utmp");
	EXPECT_EQ(read_file(path("real/utmp")).size(), 80u);
	// A temporary file left in the directory of the real file would show here, and one left beside
	// the link would show in the next check.
	EXPECT_EQ(
	    test::entries(path("real")), std::vector<std::string>{"utmp"});
	EXPECT_EQ(entries(), (std::vector<std::string>{"out", "real"}));
}

// Follows links, unlike is_kind. A failed stat is recorded as a test failure and the zeroed
// structure is returned, so the caller's own checks still run. The word struct is needed in the
// return type because a function named stat exists too.
struct stat status_of(const std::string &p)
{
	struct stat st {};
	EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
	return st;
}

// A path to "victim" (three records) through symbolic links that its
// row plants, and whether make may follow them.  Root gives the links to
// user 4321 where the row says so, as another user of the machine would
// plant them in a shared directory.
struct LinkCase : Labelled {
	void (*plant)(const std::string &dir);
	// Relative to the test's directory, in which the tool runs.
	const char *target;
	const char *refusal; // within stderr; empty when make follows
};

constexpr uid_t other_user = 4321;

// lchown changes the link itself where chown would change the file it points to, and these tests
// turn on who owns the link. The number serves as both user and group. A failed assertion here
// leaves this helper but not the function that called it.
void give(const std::string &path, uid_t user)
{
	ASSERT_EQ(lchown(path.c_str(), user, user), 0) << path;
}

void own_directory(const std::string &path, uid_t owner)
{
	fs::create_directory(path);
	give(path, owner);
	// The mode is set by chmod because the one given at creation is cut down by the umask.
	ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// Anyone may create files here, and the sticky bit keeps users from removing or renaming those of
// others, as in /tmp.
void shared_directory(const std::string &path, uid_t owner)
{
	fs::create_directory(path);
	give(path, owner);
	ASSERT_EQ(chmod(path.c_str(), 01777), 0);
}

// The tests run as root, so a link that is not given away belongs to both the caller and root. A
// row is refused when any link on the path belongs to user 4321, and followed otherwise.
const LinkCase link_cases[] = {
    {{"other_users_link_in_a_shared_directory"},
        [](const std::string &d) {
	        shared_directory(d + "/tmp", 0);
	        // A relative link is resolved from the directory that holds it, so from tmp this leads
	        // to victim in the test's directory.
	        fs::create_symlink("../victim", d + "/tmp/x");
	        give(d + "/tmp/x", other_user);
        },
        "tmp/x",
        "loginrec: tmp/x: the symbolic link tmp/x belongs to user 4321, "
        "who is neither the caller nor root, so it is not followed; "
        "nothing changed\n"},
    {{"other_users_link_to_a_directory_on_the_way"},
        [](const std::string &d) {
	        shared_directory(d + "/tmp", 0);
	        // Here the link stands for a directory in the middle of the path: tmp/up/victim comes
	        // back out of tmp to the same victim.
	        fs::create_symlink("..", d + "/tmp/up");
	        give(d + "/tmp/up", other_user);
        },
        "tmp/up/victim", "the symbolic link tmp/up belongs to user 4321"},
    {{"other_users_link_reached_through_a_trusted_one"},
        [](const std::string &d) {
	        shared_directory(d + "/tmp", 0);
	        // The link named on the command line, mine, is root's and may be followed, but it
	        // leads to this one. The refusal must name tmp/x, so ownership is checked at each link
	        // and not just at the first.
	        fs::create_symlink("../victim", d + "/tmp/x");
	        give(d + "/tmp/x", other_user);
	        fs::create_symlink("tmp/x", d + "/mine");
        },
        "mine", "the symbolic link tmp/x belongs to user 4321"},
    {{"absolute_link_planted_by_another_user"},
        [](const std::string &d) {
	        shared_directory(d + "/tmp", 0);
	        // The same as the first row, but with an absolute path in the link.
	        fs::create_symlink(d + "/victim", d + "/tmp/x");
	        give(d + "/tmp/x", other_user);
        },
        "tmp/x", "belongs to user 4321"},
    // Their own directory is no safer: they chose where the link leads.
    {{"other_users_link_in_their_own_directory"},
        [](const std::string &d) {
	        own_directory(d + "/theirs", other_user);
	        fs::create_symlink("../victim", d + "/theirs/x");
	        give(d + "/theirs/x", other_user);
        },
        "theirs/x",
        "loginrec: theirs/x: the symbolic link theirs/x belongs to user "
        "4321, who is neither the caller nor root, so it is not followed; "
        "nothing changed\n"},
    {{"other_users_link_on_the_way_in_their_own_directory"},
        [](const std::string &d) {
	        own_directory(d + "/theirs", other_user);
	        fs::create_symlink("..", d + "/theirs/up");
	        give(d + "/theirs/up", other_user);
        },
        "theirs/up/victim", "the symbolic link theirs/up belongs to user 4321"},
    {{"roots_link_in_another_users_directory"},
        [](const std::string &d) {
	        own_directory(d + "/theirs", other_user);
	        // This link is not given away and so stays root's. It is followed although the
	        // directory is another user's: the owner of the link decides.
	        fs::create_symlink("../victim", d + "/theirs/x");
        },
        "theirs/x", ""},
    {{"link_of_the_caller_in_a_shared_directory"},
        [](const std::string &d) {
	        // The shared directory belongs to the other user this time, and still the caller's own
	        // link in it is followed.
	        shared_directory(d + "/tmp", other_user);
	        fs::create_symlink("../victim", d + "/tmp/x");
        },
        "tmp/x", ""},
};

class MakeThroughLinks : public Make,
                         public testing::WithParamInterface<LinkCase> {
protected:
	// A skip made during set-up keeps the test body from running, so the check stands here once,
	// before any directory is prepared.
	void SetUp() override
	{
		if (!running_as_root()) {
			GTEST_SKIP()
			    << "giving links to another user needs root";
		}
		Make::SetUp();
	}
};

TEST_P(MakeThroughLinks, FollowsOnlyLinksOfTheCallerOrOfRoot)
{
	const LinkCase &c = GetParam();
	std::string before = read_file(write("victim", three_records));
	c.plant(dir());
	// Listed after the links are planted and before make runs, so that what the row itself adds is
	// not taken for something left behind.
	std::vector<std::string> planted = entries();
	ToolResult r = run({"make", "-o", c.target}, json_records(2));
	// An empty refusal marks a row whose links are to be followed, and victim then holds the two
	// new records, 80 bytes.
	if (*c.refusal == '\0') {
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(read_file(path("victim")).size(), 80u);
	} else {
		EXPECT_EQ(r.status, 1);
		EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
		EXPECT_TRUE(r.err.ends_with("; nothing changed\n")) << r.err;
		EXPECT_EQ(read_file(path("victim")), before);
	}
	EXPECT_EQ(entries(), planted);
	// Each row puts one link in its subdirectory, so a second entry there would be a leftover of
	// make. A row that uses just one of the two names skips the other.
	for (const char *sub : {"tmp", "theirs"})
		if (fs::exists(path(sub))) {
			EXPECT_EQ(test::entries(path(sub)).size(), 1u) << sub;
		}
}

INSTANTIATE_TEST_SUITE_P(
    Links, MakeThroughLinks, testing::ValuesIn(link_cases), by_label);

// Run as a plain user, in their own directory: their own links and
// root's are followed, another user's is not.
TEST_F(Make, AsAPlainUserFollowsTheirOwnLinksAndRootsAlone)
{
	if (!running_as_root()) {
		GTEST_SKIP() << "running the tool as another user needs root";
	}
	// Being root is not enough: the other user must also be able to reach and run the built tool,
	// which depends on where the build directory is.
	if (!tool_runs_as(other_user)) {
		GTEST_SKIP()
		    << "user " << other_user
		    << " cannot reach the tool in this build's directory";
	}
	own_directory(path("home"), other_user);
	// The tool runs as user 4321 and has to pass through the test's directory to reach home.
	ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
	write("home/victim", three_records);
	give(path("home/victim"), other_user);
	// Three links lead to the same file in the same directory and differ just in their owner:
	// root, the user who runs make, and user 5555. Any difference in the outcome comes from that.
	fs::create_symlink("victim", path("home/roots"));
	fs::create_symlink("victim", path("home/own"));
	give(path("home/own"), other_user);
	fs::create_symlink("victim", path("home/a_third_users"));
	give(path("home/a_third_users"), 5555);
	ToolEnvironment as_them;
	as_them.user = other_user;
	for (const char *link : {"home/roots", "home/own"}) {
		ToolResult r =
		    run({"make", "-o", link}, json_records(2), as_them);
		EXPECT_EQ(r.status, 0) << link << ": " << r.err;
		EXPECT_EQ(read_file(path("home/victim")).size(), 80u) << link;
		// The three records and their owner are put back after each round. Otherwise the second
		// link would find 80 bytes there already and pass without having written anything.
		write("home/victim", three_records);
		give(path("home/victim"), other_user);
	}
	ToolResult third =
	    run({"make", "-o", "home/a_third_users"}, json_records(2), as_them);
	EXPECT_EQ(third.status, 1);
	EXPECT_NE(third.err.find("belongs to user 5555, who is neither the "
	                         "caller nor root"),
	    std::string::npos)
	    << third.err;
	// 120 bytes are the three records put back after the last round, so the refused run wrote
	// nothing.
	EXPECT_EQ(read_file(path("home/victim")).size(), 120u);
}

// A file of another user in a sticky directory that others or its group
// may write is theirs to rewrite once it is replaced; one of the
// caller's, or of the directory's owner, is not.  Root gives the files away as
// the row says.
struct PlantedCase : Labelled {
	// Together with the mode and the file's owner this decides the outcome; the caller is root,
	// user 0, in every row.
	uid_t directory_owner;
	mode_t directory_mode;
	uid_t file_owner;
	bool refused;
};

class MakeOverPlanted : public Make,
                        public testing::WithParamInterface<PlantedCase> {};

TEST_P(MakeOverPlanted, ReplacesOnlyAFileNoOtherUserCanRewrite)
{
	if (!running_as_root()) {
		GTEST_SKIP() << "giving files to another user needs root";
	}
	const PlantedCase &c = GetParam();
	fs::create_directory(path("tmp"));
	give(path("tmp"), c.directory_owner);
	ASSERT_EQ(chmod(path("tmp").c_str(), c.directory_mode), 0);
	std::string before = read_file(write("tmp/x", three_records));
	give(path("tmp/x"), c.file_owner);
	// Set after the file is written, since the umask would have taken bits away. The same mode is
	// expected after the run.
	ASSERT_EQ(chmod(path("tmp/x").c_str(), 0666), 0);
	ToolResult r = run({"make", "-o", "tmp/x"}, json_records(2));
	// Owner, mode and the listing are checked before the two outcomes part, because they must hold
	// whether the file was replaced or refused.
	struct stat st = status_of(path("tmp/x"));
	EXPECT_EQ(st.st_uid, c.file_owner);
	EXPECT_EQ(st.st_mode & 07777, 0666u);
	EXPECT_EQ(test::entries(path("tmp")), std::vector<std::string>{"x"});
	if (!c.refused) {
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(read_file(path("tmp/x")).size(), 80u);
		return;
	}
	EXPECT_EQ(r.status, 1);
	// The message names the widest access the directory gives: mode 01777 has the bit for others
	// and says world, while 01775 lacks it and says group.
	EXPECT_EQ(r.err,
	    std::string("loginrec: tmp/x: belongs to user 4321, who is neither "
	                "the caller nor the owner of its sticky ") +
	        ((c.directory_mode & S_IWOTH) != 0 ? "world" : "group") +
	        "-writable directory, so it is not replaced; nothing "
	        "changed\n");
	EXPECT_EQ(read_file(path("tmp/x")), before);
}

// A refusal needs three things at once: a sticky directory, write permission there for its group
// or for others, and a file whose owner is neither the caller nor the directory's owner. The
// second and third rows change the owners, the fourth has a directory that root alone may write,
// and the last has mode 0775, writable by the group but not sticky; each of these lets the file be
// replaced.
INSTANTIATE_TEST_SUITE_P(Files, MakeOverPlanted,
    testing::Values(PlantedCase{{"another_users_in_roots_sticky_directory"}, 0,
                        01777, other_user, true},
        PlantedCase{
            {"the_directory_owners_own"}, other_user, 01777, other_user, false},
        PlantedCase{{"the_callers_own_in_another_users_sticky_directory"},
            other_user, 01777, 0, false},
        PlantedCase{{"another_users_in_a_directory_only_root_writes"}, 0, 0755,
            other_user, false},
        PlantedCase{{"another_users_in_roots_sticky_group_writable_directory"},
            0, 01775, other_user, true},
        PlantedCase{{"another_users_in_a_group_writable_directory_not_sticky"},
            0, 0775, other_user, false}),
    by_label);

// In a private mount namespace, from inside a file system lazily
// unmounted after a copy of the target's directories was made in it:
// an absolute target is the one the process sees from its root.
bool work_in_a_detached_tree(const std::string &dir)
{
	std::string mnt = dir + "/mnt";
	// The mounts are made private before the tmpfs is mounted, since a shared mount would pass it
	// on to the rest of the system. Any step that fails gives false, and the test then stops at
	// its check for status 127.
	if (unshare(CLONE_NEWNS) != 0 ||
	    mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
	    mount("detached", mnt.c_str(), "tmpfs", 0, nullptr) != 0)
		return false;
	std::error_code error;
	// The directory's full path is built again inside the mount: for /a/b this makes /a/b/mnt/a/b.
	// A tool that found its way up from the working directory would meet directories of the right
	// names in the wrong tree.
	fs::create_directories(mnt + dir, error);
	// The order matters: the process moves into the tree first, and the lazy unmount then takes
	// the tree out of the name space while the working directory keeps it alive.
	return !error && chdir((mnt + dir).c_str()) == 0 &&
	    umount2(mnt.c_str(), MNT_DETACH) == 0;
}

TEST_F(Make, AnAbsoluteTargetIsWalkedFromTheRootTheProcessSees)
{
	if (!running_as_root()) {
		GTEST_SKIP() << "a mount namespace needs root";
	}
	if (tool_runs_under_emulator()) {
		GTEST_SKIP()
		    << "the emulator maps absolute names into its sysroot";
	}
	fs::create_directory(path("mnt"));
	write("out", three_records);
	ToolEnvironment detached;
	detached.prepare = work_in_a_detached_tree;
	ToolResult r =
	    run({"make", "-o", path("out")}, json_records(2), detached);
	// A machine that allows no private mounts stops the test here, before the checks below could
	// blame make for it.
	ASSERT_NE(r.status, 127) << "no private mount namespace here";
	EXPECT_EQ(r.status, 0) << r.err;
	// The file seen from the root has the two new records, so it was not a namesake in the
	// detached tree that was written.
	EXPECT_EQ(read_file(path("out")).size(), 80u);
	// The mount was seen by the tool's process alone, so out here the directory is still empty.
	EXPECT_TRUE(test::entries(path("mnt")).empty());
}

TEST_F(Make, APathItCannotWalkChangesNothingAndSaysSo)
{
	std::string before = read_file(write("file", three_records));
	// A link that names itself, so following it never comes to an end.
	fs::create_symlink("loop", path("loop"));
	fs::create_directory(path("dir"));
	// The names of 300 bytes are over the 255 that Linux file systems commonly allow, once as the
	// target itself and once as a directory on the way. The last row names a regular file with a
	// slash after it, which asks for a directory, and is refused in the words used for one.
	const struct {
		std::string target;
		const char *reason;
	} cases[] = {
	    {"loop", "Too many levels of symbolic links"},
	    {"file/out", "Not a directory"},
	    {"missing/out", "No such file or directory"},
	    {std::string(300, 'n'), "File name too long"},
	    {"dir/" + std::string(300, 'n') + "/out", "File name too long"},
	    {"file/", "a directory, not a regular file"},
	};
	for (const auto &c : cases) {
		ToolResult r = run({"make", "-o", c.target}, json_records(2));
		EXPECT_EQ(r.status, 1) << c.target;
		EXPECT_EQ(r.err,
		    "loginrec: " + c.target + ": " + c.reason +
		        "; nothing changed\n");
	}
	// No row may have touched the file or added a name, not even in dir, where one of the paths
	// goes through.
	EXPECT_EQ(read_file(path("file")), before);
	EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "file", "loop"}));
	EXPECT_TRUE(test::entries(path("dir")).empty());
}

TEST_F(Make, KeepsTheOwnerGroupAndModeOfTheFileItReplaces)
{
	if (!running_as_root()) {
		GTEST_SKIP() << "giving a file to another owner needs root";
	}
	write("out", three_records);
	// The user and the group differ from each other and from root's, so a replacement that kept
	// just one of them, or neither, would be noticed.
	ASSERT_EQ(chown(path("out").c_str(), 4321, 1234), 0);
	// Group write is a bit that a common umask takes away from a new file, so it has to be carried
	// over on purpose.
	ASSERT_EQ(chmod(path("out").c_str(), 0664), 0);
	ToolResult r = run({"make", "-o", "out"}, json_records(2));
	EXPECT_EQ(r.status, 0) << r.err;
	struct stat st = status_of(path("out"));
	EXPECT_EQ(st.st_uid, 4321u);
	EXPECT_EQ(st.st_gid, 1234u);
	EXPECT_EQ(st.st_mode & 07777, 0664u);
	EXPECT_EQ(read_file(path("out")).size(), 80u);
}

// An access ACL as the kernel stores it: a version, then {tag, perm, id}
// entries in tag order, little-endian whatever the host.
std::string access_acl(
    std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
	std::string bytes;
	// Writes the lowest byte first by shifting, which gives the same result on any host: 4321 is
	// 0x10e1 and becomes e1 10 00 00.
	auto put = [&](std::uint32_t v, int width) {
		for (int i = 0; i < width; i++)
			bytes += static_cast<char>((v >> (8 * i)) & 0xff);
	};
	put(2, 4);
	// An entry takes 8 bytes after the 4 of the version, so the five entries used below make 44.
	// They are written as they come; the caller has to give them in tag order.
	for (const auto &[tag, perm, id] : entries) {
		put(tag, 2);
		put(perm, 2);
		put(id, 4);
	}
	return bytes;
}

// An attribute that is missing and one that cannot be read, such as a value over 4096 bytes, both
// give nullopt. The value is returned with its length, as it may hold zero bytes.
std::optional<std::string> attribute(const std::string &file, const char *name)
{
	char value[4096];
	ssize_t n = getxattr(file.c_str(), name, value, sizeof value);
	if (n < 0)
		return std::nullopt;
	return std::string(value, static_cast<std::size_t>(n));
}

TEST_F(Make, KeepsTheAccessAclAndTheExtendedAttributes)
{
	write("out", three_records);
	ASSERT_EQ(chmod(path("out").c_str(), 0640), 0);
	// The id of the entries that name no particular user or group.
	constexpr std::uint32_t none = 0xffffffff;
	// The owner reads and writes, user 4321 reads, the group reads,
	// others nothing; the mask lets the group write.
	std::string acl = access_acl({{0x01, 6, none}, {0x02, 4, 4321},
	    {0x04, 4, none}, {0x10, 6, none}, {0x20, 0, none}});
	if (setxattr(path("out").c_str(), "system.posix_acl_access", acl.data(),
	        acl.size(), 0) != 0 ||
	    setxattr(path("out").c_str(), "user.origin", "kept", 4, 0) != 0) {
		GTEST_SKIP()
		    << "the file system takes no ACL or user attribute: "
		    << strerror(errno);
	}
	// The list is read back from the kernel, and the later comparison is with this copy and not
	// with the bytes that were handed in.
	std::optional<std::string> stored =
	    attribute(path("out"), "system.posix_acl_access");
	// Read after the ACL is set, because with one in place the group bits of the mode show the
	// mask. The mask here allows reading and writing, so 0640 now reads as 0660.
	mode_t mode = mode_of("out");
	ToolResult r = run({"make", "-o", "out"}, json_records(2));
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("out")).size(), 80u);
	EXPECT_EQ(attribute(path("out"), "system.posix_acl_access"), stored);
	EXPECT_EQ(attribute(path("out"), "user.origin"), "kept");
	EXPECT_EQ(mode_of("out"), mode);
	EXPECT_EQ(entries(), std::vector<std::string>{"out"});
}

// A new file takes its directory's default ACL; the replacement of a
// file that had no ACL must not, or others would read what it kept from
// them.
TEST_F(Make, GivesTheReplacementNoAttributeTheFileHadNot)
{
	fs::create_directory(path("d"));
	write("d/out", three_records);
	ASSERT_EQ(chmod(path("d/out").c_str(), 0640), 0);
	constexpr std::uint32_t none = 0xffffffff;
	// User 4321 may read and write what is made here.
	std::string acl = access_acl({{0x01, 7, none}, {0x02, 6, 4321},
	    {0x04, 5, none}, {0x10, 7, none}, {0x20, 5, none}});
	// The default ACL is set after d/out was made, so the old file has not taken it and starts
	// without one.
	if (setxattr(path("d").c_str(), "system.posix_acl_default", acl.data(),
	        acl.size(), 0) != 0) {
		GTEST_SKIP() << "the file system takes no default ACL: "
		             << strerror(errno);
	}
	ToolResult r = run({"make", "-o", "d/out"}, json_records(2));
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(read_file(path("d/out")).size(), 80u);
	EXPECT_EQ(
	    attribute(path("d/out"), "system.posix_acl_access"), std::nullopt);
	char names[256];
	// A length of 0 means no attribute of any name, which goes further than the check for the ACL
	// above.
	EXPECT_EQ(listxattr(path("d/out").c_str(), names, sizeof names), 0);
	// The mode is still 0640: user 4321 has gained nothing and others still cannot read the file.
	EXPECT_EQ(mode_of("d/out"), 0640u);
	EXPECT_EQ(test::entries(path("d")), std::vector<std::string>{"out"});
}

// Targets that replacing would give the new bytes a power: a program
// (its mode, or file capabilities), another name of a file, or another
// name of a link of root's, as a user may make in their own directory
// where the kernel does not protect hard links.  Each row makes its
// target in dir and names it.
struct ProgramCase : Labelled {
	// Returns the name to give make, or an empty string where the machine does not let the target
	// be made, which skips the row.
	std::string (*make)(const std::string &dir);
	const char *refusal;
};

// The mode is set by chmod after writing, so the umask cannot change it and the special bits are
// kept.
std::string file_of_mode(const std::string &dir, mode_t mode)
{
	std::string file = dir + "/prog";
	recordio::write_file(file, "#!/bin/sh\n");
	EXPECT_EQ(chmod(file.c_str(), mode), 0);
	return "prog";
}

// The rows use set-ID bits, a single execute bit for others, file capabilities and extra hard
// links. The record file with two names shows that a second name is enough to be refused, with no
// program involved.
const ProgramCase program_cases[] = {
    {{"set_user_id"},
        [](const std::string &d) { return file_of_mode(d, 04755); },
        "loginrec: prog: is set-user-ID (mode 4755), as a program is and a "
        "file of login records never is, so it is not replaced; nothing "
        "changed\n"},
    {{"set_group_id"},
        [](const std::string &d) { return file_of_mode(d, 02640); },
        "prog: is set-group-ID (mode 2640)"},
    {{"executable_by_others_only"},
        [](const std::string &d) { return file_of_mode(d, 0641); },
        "prog: is executable (mode 0641)"},
    {{"with_file_capabilities"},
        [](const std::string &d) {
	        // Mode 0644 has no execute bit, so the attribute alone has to give the refusal.
	        std::string name = file_of_mode(d, 0644);
	        // Version 2 of the attribute: CAP_NET_RAW permitted.
	        const unsigned char caps[20] = {0, 0, 0, 2, 0, 0x20};
	        if (setxattr((d + "/" + name).c_str(), "security.capability",
	                caps, sizeof caps, 0) != 0)
		        return std::string();
	        return name;
        },
        "prog: has file capabilities (security.capability), as a program "
        "is"},
    {{"another_name_of_a_program"},
        [](const std::string &d) {
	        file_of_mode(d, 04755);
	        EXPECT_EQ(
	            link((d + "/prog").c_str(), (d + "/mine").c_str()), 0);
	        return std::string("mine");
        },
        "loginrec: mine: has 2 names (hard links), and replacing one would "
        "part it from the others, so it is not replaced; nothing "
        "changed\n"},
    {{"another_name_of_a_record_file"},
        [](const std::string &d) {
	        // An ordinary file of records: replacing mine would leave utmp with the old contents,
	        // and the two names would no longer be one file.
	        recordio::write_file(d + "/utmp", records_bytes(three_records));
	        EXPECT_EQ(
	            link((d + "/utmp").c_str(), (d + "/mine").c_str()), 0);
	        return std::string("mine");
        },
        "mine: has 2 names (hard links)"},
    {{"another_name_of_a_link_to_a_program"},
        [](const std::string &d) {
	        file_of_mode(d, 04755);
	        fs::create_symlink("prog", d + "/to-prog");
	        // A hard link to the symbolic link itself.
	        EXPECT_EQ(linkat(AT_FDCWD, (d + "/to-prog").c_str(), AT_FDCWD,
	                      (d + "/mine").c_str(), 0),
	            0);
	        return std::string("mine");
        },
        "loginrec: mine: the symbolic link mine has 2 names (hard links), "
        "so it is not followed; nothing changed\n"},
};

struct ProgramRun {
	ProgramCase target;
	bool as_a_user;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter when a
// test fails.
void PrintTo(const ProgramRun &r, std::ostream *os)
{
	*os << r.target.label << (r.as_a_user ? " as a user" : "");
}

class MakeOverAProgram : public Make,
                         public testing::WithParamInterface<ProgramRun> {};

// The refusal must come for root as well as for a caller bound by file modes, since each target is
// tried both ways.
TEST_P(MakeOverAProgram, IsRefusedAndChangesNothing)
{
	const ProgramCase &c = GetParam().target;
	std::string target = c.make(dir());
	if (target.empty()) {
		GTEST_SKIP() << "this file system or user cannot set "
		                "security.capability: "
		             << strerror(errno);
	}
	// Contents by name, so that comparing the two maps shows a file that was added, removed or
	// changed. Links are read through to the file they name.
	std::map<std::string, std::string> before;
	for (const std::string &name : entries())
		before[name] = read_file(path(name));
	ToolEnvironment env;
	env.honour_file_modes = GetParam().as_a_user;
	ToolResult r = run({"make", "-o", target}, json_records(2), env);
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
	EXPECT_TRUE(r.err.ends_with("; nothing changed\n")) << r.err;
	std::map<std::string, std::string> after;
	for (const std::string &name : entries())
		after[name] = read_file(path(name));
	EXPECT_EQ(after, before);
}

// Pairs each target with both kinds of caller: seven rows give fourteen runs.
std::vector<ProgramRun> program_runs()
{
	std::vector<ProgramRun> runs;
	for (const ProgramCase &c : program_cases)
		for (bool user : {false, true})
			runs.push_back({c, user});
	return runs;
}

INSTANTIATE_TEST_SUITE_P(Targets, MakeOverAProgram,
    testing::ValuesIn(program_runs()),
    [](const testing::TestParamInfo<ProgramRun> &info) {
	    // Each label occurs twice, so the runs as a user get a suffix to keep the test names
	    // apart.
	    return std::string(info.param.target.label) +
	        (info.param.as_a_user ? "_as_a_user" : "");
    });

TEST_F(Make, RefusesWhereTheOwnerCannotBeKept)
{
	if (!running_as_root()) {
		GTEST_SKIP() << "giving a file to another owner needs root";
	}
	std::string before = read_file(write("out", three_records));
	ASSERT_EQ(chown(path("out").c_str(), 4321, 1234), 0);
	ToolEnvironment as_a_user;
	// Root could give the replacement to user 4321; a caller without that power cannot, and the
	// refusal has to say why.
	as_a_user.honour_file_modes = true;
	ToolResult r = run({"make", "-o", "out"}, json_records(2), as_a_user);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "loginrec: out: owned by user 4321 and group 1234, which a "
	    "replacement made here cannot keep (Operation not permitted); "
	    "nothing changed\n");
	// Better no new records than new records under another owner: the old bytes and the old owner
	// are both still there.
	EXPECT_EQ(read_file(path("out")), before);
	EXPECT_EQ(status_of(path("out")).st_uid, 4321u);
	EXPECT_EQ(entries(), std::vector<std::string>{"out"});
}

TEST_F(Make, RefusesBeforeWritingWhereItsDirectoryCannotBeOpened)
{
	fs::create_directory(path("wo"));
	std::string before = read_file(write("wo/t", three_records));
	// Mode 0333 lets files be made and renamed in the directory but does not let it be opened for
	// reading, which syncing it requires. Creating the replacement would work here, so the failure
	// comes from the opening alone.
	fs::permissions(path("wo"),
	    fs::perms::owner_write | fs::perms::owner_exec |
	        fs::perms::group_write | fs::perms::group_exec |
	        fs::perms::others_write | fs::perms::others_exec);
	ToolEnvironment as_a_user;
	as_a_user.honour_file_modes = true;
	ToolResult r = run({"make", "-o", "wo/t"}, json_records(2), as_a_user);
	// Restored before the checks, because listing the directory below needs read permission.
	fs::permissions(path("wo"), fs::perms::owner_all);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "loginrec: wo/t: cannot open its directory to sync it: Permission "
	    "denied; nothing changed\n");
	EXPECT_EQ(read_file(path("wo/t")), before);
	EXPECT_EQ(test::entries(path("wo")), std::vector<std::string>{"t"});
}

TEST_F(Make, TakesATargetNameOfTheLongestLengthAllowed)
{
	// 255 bytes is the usual limit for one name on Linux. At 249 a temporary name formed by adding
	// more than six bytes to the target's would already be too long, and at 255 any addition would
	// be.
	for (std::size_t len : {249, 255}) {
		std::string name(len, 'n');
		ToolResult r = run({"make", "-o", name}, json_records(1));
		EXPECT_EQ(r.status, 0) << len << ": " << r.err;
		EXPECT_EQ(read_file(path(name)).size(), 40u) << len;
		// Removed so that each length starts in an empty directory.
		fs::remove(path(name));
	}
}

// Stopped by a signal while it writes, its input a pipe that stays
// open, make leaves the target as it was and nothing beside it: the new
// file has no name until it is complete, so that even a signal no
// handler can catch leaves nothing.
class MakeStopped : public Make,
                    public testing::WithParamInterface<StoppingSignal> {};

TEST_P(MakeStopped, BySignalLeavesNothingBesideTheTarget)
{
	std::string before = read_file(write("out", three_records));
	ToolOnAnOpenPipe tool(dir(), [] { exec_tool({"make", "-o", "out"}); });
	// The records are sent and the pipe is left open, so make has no end of input to finish on and
	// is still at work when the signal comes.
	ASSERT_TRUE(tool.feed(json_records(1000)));
	EXPECT_EQ(entries(), std::vector<std::string>{"out"})
	    << "the new file has a name before it is complete";
	// Gives the status the process ended with, or nothing when the signal did not get through,
	// which is a matter of the machine and not of make.
	std::optional<int> status = tool.stop(GetParam().number);
	if (!status) {
		GTEST_SKIP()
		    << "SIG" << GetParam().name
		    << " does not reach the tool here (an emulator keeps "
		       "some signals for itself)";
	}
	// The process must have died of the very signal that was sent. An ordinary exit would hide
	// from a calling shell that make was interrupted.
	EXPECT_TRUE(
	    WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().number)
	    << "status " << *status;
	EXPECT_EQ(entries(), std::vector<std::string>{"out"});
	EXPECT_EQ(read_file(path("out")), before);
}

// The signals a handler could catch and those it could not run as two suites with the same checks,
// and the prefix in a test's name tells which kind failed.
INSTANTIATE_TEST_SUITE_P(Catchable, MakeStopped,
    testing::ValuesIn(catchable_stopping_signals()), signal_label);
INSTANTIATE_TEST_SUITE_P(Uncatchable, MakeStopped,
    testing::ValuesIn(uncatchable_stopping_signals()), signal_label);

} // namespace
} // namespace test
