// Output gathered in blocks before it is written: what was appended or
// written in its room reaches the descriptor whole and in order, and the
// first failed write is remembered, what follows dropped.
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

#include "base/output.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

class Outputs : public test::RecordFileTest {
protected:
	std::string written(const std::string &name) const
	{
		std::ifstream in(path(name), std::ios::binary);
		return {std::istreambuf_iterator<char>(in), {}};
	}
};

TEST_F(Outputs, ReachTheDescriptorWholeAndInOrder)
{
	int fd = open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	ASSERT_GE(fd, 0);
	std::string expected;
	{
		Output out(fd);
		for (int i = 0; i < 50000; i++) {
			std::string piece = std::to_string(i) + ",";
			out.append(piece);
			expected += piece;
			char *at = out.room(24);
			char *end = put_number(at, -i);
			*end++ = ';';
			out.wrote(end);
			expected += std::to_string(-i) + ";";
		}
		out.append(std::string(3 * io_block_size, 'z'));
		expected += std::string(3 * io_block_size, 'z');
		EXPECT_TRUE(out.finish());
		EXPECT_FALSE(out.failed());
	}
	close(fd);
	EXPECT_EQ(written("out"), expected);
}

TEST_F(Outputs, RememberTheFirstFailedWrite)
{
	write_bytes("in", "");
	int fd = open(path("in").c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	Output out(fd);
	out.append(std::string(3 * io_block_size, 'x'));
	EXPECT_TRUE(out.failed());
	EXPECT_EQ(out.error(), EBADF);
	out.append("more");
	EXPECT_FALSE(out.finish());
	EXPECT_EQ(out.error(), EBADF);
	close(fd);
}

} // namespace
} // namespace loginrec
