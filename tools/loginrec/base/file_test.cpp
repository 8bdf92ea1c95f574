// Descriptors held and given up, and the tool's temporary files: made
// where TMPDIR says, with no name left there.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

#include "base/file.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

// TMPDIR set to dir while it lives, then as it was.
class TmpdirSet {
public:
	explicit TmpdirSet(const std::string &dir)
	{
		if (const char *was = std::getenv("TMPDIR"))
			was_ = was;
		setenv("TMPDIR", dir.c_str(), 1);
	}
	TmpdirSet(const TmpdirSet &) = delete;
	TmpdirSet &operator=(const TmpdirSet &) = delete;
	~TmpdirSet()
	{
		if (was_)
			setenv("TMPDIR", was_->c_str(), 1);
		else
			unsetenv("TMPDIR");
	}

private:
	std::optional<std::string> was_;
};

class Files : public test::RecordFileTest {};

TEST_F(Files, ATemporaryFileIsMadeInTmpdirAndLeavesNoName)
{
	{
		TmpdirSet here(dir());
		EXPECT_EQ(temporary_directory(), dir());
		FileDescriptor file = open_temporary_file();
		ASSERT_TRUE(file.is_open());
		EXPECT_EQ(::write(file.get(), "abc", 3), 3);
		EXPECT_TRUE(std::filesystem::is_empty(dir()));
	}
	TmpdirSet empty("");
	EXPECT_EQ(temporary_directory(), "/tmp");
}

TEST_F(Files, ADescriptorIsClosedWithItsHolderUnlessGivenUp)
{
	int fd = open(path(".").c_str(), O_RDONLY | O_DIRECTORY);
	ASSERT_GE(fd, 0);
	{
		FileDescriptor held(fd);
	}
	EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed with its holder";
	fd = open(path(".").c_str(), O_RDONLY | O_DIRECTORY);
	ASSERT_GE(fd, 0);
	{
		FileDescriptor held(fd);
		FileDescriptor moved = std::move(held);
		EXPECT_EQ(moved.get(), fd);
		EXPECT_EQ(moved.release(), fd);
		EXPECT_FALSE(moved.is_open());
	}
	EXPECT_NE(fcntl(fd, F_GETFD), -1) << "given up, still open";
	close(fd);
}

} // namespace
} // namespace loginrec
