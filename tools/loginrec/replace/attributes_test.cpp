// The attributes a replaced file carries to its replacement: exactly its
// own, each copied and every other removed; and a mode's text.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "record_test.hpp"
#include "replace/attributes.hpp"

namespace loginrec {
namespace {

class Attributes : public test::RecordFileTest {
protected:
	int opened(const std::string &name)
	{
		write_bytes(name, "");
		return open(path(name).c_str(), O_RDWR);
	}
	static std::string value(int fd, const char *name)
	{
		char text[64];
		ssize_t n = fgetxattr(fd, name, text, sizeof text);
		return n < 0 ? "(none)"
		             : std::string(text, static_cast<std::size_t>(n));
	}
};

TEST_F(Attributes, AreExactlyTheOldFilesOnTheNewOne)
{
	int old_file = opened("old"), new_file = opened("new");
	ASSERT_GE(old_file, 0);
	ASSERT_GE(new_file, 0);
	if (fsetxattr(old_file, "user.kept", "yes", 3, 0) != 0) {
		close(old_file);
		close(new_file);
		GTEST_SKIP() << "this file system takes no user attributes: "
		             << std::strerror(errno);
	}
	ASSERT_EQ(fsetxattr(new_file, "user.extra", "no", 2, 0), 0);
	std::vector<std::string> names =
	    keep_attributes(old_file, new_file, "target");
	EXPECT_EQ(value(new_file, "user.kept"), "yes");
	EXPECT_EQ(value(new_file, "user.extra"), "(none)");
	EXPECT_TRUE(has_attribute(new_file, "user.kept", "target"));
	EXPECT_FALSE(has_attribute(new_file, "user.extra", "target"));
	verify_attributes(old_file, new_file, names, "target");
	close(old_file);
	close(new_file);
}

TEST(ModeText, IsFourOctalDigitsWithTheSpecialBits)
{
	EXPECT_EQ(mode_text(0644), "0644");
	EXPECT_EQ(mode_text(04755), "4755");
	EXPECT_EQ(mode_text(01777 | S_IFDIR), "1777");
}

} // namespace
} // namespace loginrec
