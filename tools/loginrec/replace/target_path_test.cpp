// The walk to where make writes, in process: what it finds at the end
// of a path, the links it follows and the ones it refuses, and the files
// it will not replace, with nothing changed by any of it.
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/failure.hpp"
#include "labelled.hpp"
#include "record_test.hpp"
#include "replace/target_path.hpp"

namespace loginrec {
namespace {

namespace fs = std::filesystem;

constexpr uid_t other_user = 4321;

// Run in their directory, by relative names: an emulator maps absolute
// ones into its own root.
class TargetWalk : public test::RecordFileTest {
protected:
	void SetUp() override
	{
		test::RecordFileTest::SetUp();
		ASSERT_EQ(chdir(dir().c_str()), 0);
	}

	// Whether "/", opened by that name, is the root the test's directory
	// lies under, as it is but under an emulator.
	bool root_is_the_hosts() const
	{
		int root = open("/", O_PATH | O_DIRECTORY);
		struct stat st {};
		bool found = fstatat(root, dir().c_str() + 1, &st, 0) == 0;
		close(root);
		return found;
	}

	// What the walk to target says: where it ends, as a path, or the
	// refusal.
	std::string walked(const std::string &target)
	{
		try {
			TargetPlace p = find_target_place(target);
			return p.resolved + (p.file.is_open() ? "" : " (new)");
		} catch (const Failure &e) {
			return std::string("refused: ") + e.what();
		}
	}
};

TEST_F(TargetWalk, EndsAtAFileOrWhereOneIsMade)
{
	write("f", test::three_records);
	fs::create_directory(path("d"));
	EXPECT_EQ(walked("f"), "f");
	EXPECT_EQ(walked("d//new"), "d/new (new)");
	EXPECT_EQ(walked("d"),
	    "refused: d: a directory, not a regular file; nothing changed");
	EXPECT_EQ(walked("absent/new"),
	    "refused: absent/new: No such file or directory; nothing changed");
}

// The caller's links, and root's, are followed; where a link's text is
// absolute, the walk starts again at the root as the process sees it.
TEST_F(TargetWalk, FollowsTheCallersLinksAndStartsAtTheRootForAnAbsoluteOne)
{
	write("f", test::three_records);
	fs::create_directory(path("d"));
	fs::create_symlink("../f", path("d/relative"));
	fs::create_symlink(path("f"), path("d/absolute"));
	fs::create_symlink("nowhere", path("dangling"));
	EXPECT_EQ(walked("d/relative"), "d/../f");
	EXPECT_EQ(walked("dangling"),
	    "refused: dangling: a symbolic link to a file that does not "
	    "exist; nothing changed");
	if (!root_is_the_hosts()) {
		GTEST_SKIP() << "an emulator maps / into its own root";
	}
	// Walked a component at a time from "/" again, not on from the
	// link's directory.
	EXPECT_EQ(walked("d/absolute"), path("f"));
}

// Root's link is followed for anyone; another user's for nobody; and a
// link of root's that has a second name is not followed either.
TEST_F(TargetWalk, FollowsNoLinkAnotherUserCouldHavePlanted)
{
	if (geteuid() != 0) {
		GTEST_SKIP() << "giving links to another user needs root";
	}
	write("f", test::three_records);
	fs::create_symlink("f", path("roots"));
	fs::create_symlink("f", path("theirs"));
	ASSERT_EQ(lchown("theirs", other_user, other_user), 0);
	EXPECT_EQ(walked("roots"), "f");
	EXPECT_EQ(walked("theirs"),
	    "refused: theirs: the symbolic link theirs belongs to user 4321, "
	    "who is neither the caller nor root, so it is not followed; "
	    "nothing changed");
	ASSERT_EQ(linkat(AT_FDCWD, "roots", AT_FDCWD, "second", 0), 0);
	EXPECT_EQ(walked("roots"),
	    "refused: roots: the symbolic link roots has 2 names (hard "
	    "links), so it is not followed; nothing changed");
}

struct Refused : test::Labelled {
	mode_t mode;
	bool second_name;
	const char *refusal;
};

class TargetFile : public TargetWalk,
                   public testing::WithParamInterface<Refused> {};

// A file with other names, or a program, is not replaced: its other
// names would keep the old content, or the new bytes its powers.
TEST_P(TargetFile, ThatReplacingWouldSplitOrEmpowerIsRefused)
{
	const Refused &c = GetParam();
	write("f", test::three_records);
	ASSERT_EQ(chmod(path("f").c_str(), c.mode), 0);
	if (c.second_name) {
		ASSERT_EQ(link(path("f").c_str(), path("g").c_str()), 0);
	}
	std::string said = walked("f");
	if (*c.refusal == '\0') {
		EXPECT_EQ(said, "f");
		return;
	}
	EXPECT_EQ(said,
	    std::string("refused: f: ") + c.refusal + "; nothing changed");
}

INSTANTIATE_TEST_SUITE_P(Files, TargetFile,
    testing::Values(Refused{{"plain"}, 0644, false, ""},
        Refused{{"read_only"}, 0400, false, ""},
        Refused{{"set_user_id"}, 04644, false,
            "is set-user-ID (mode 4644), as a program is and a file of "
            "login records never is, so it is not replaced"},
        Refused{{"set_group_id"}, 02644, false,
            "is set-group-ID (mode 2644), as a program is and a file of "
            "login records never is, so it is not replaced"},
        Refused{{"executable_by_its_group"}, 0654, false,
            "is executable (mode 0654), as a program is and a file of "
            "login records never is, so it is not replaced"},
        Refused{{"second_name"}, 0644, true,
            "has 2 names (hard links), and replacing one would part it "
            "from the others, so it is not replaced"}),
    test::by_label);

} // namespace
} // namespace loginrec
