// Sizes beyond 32 bits: the whole-record check must use the full 64-bit
// size.  The files are sparse, so they cost no disk space.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

struct SizeCase : Labelled {
	std::int64_t size;
	bool accepted;
};

class LargeFile : public RecordFileTest,
                  public testing::WithParamInterface<SizeCase> {};

TEST_P(LargeFile, SizeIsCheckedInSixtyFourBits)
{
	const SizeCase &c = GetParam();
	std::string p = write("big", {three_records[0]});
	ASSERT_EQ(truncate(p.c_str(), static_cast<off_t>(c.size)), 0)
	    << std::strerror(errno);
	use("big");

	struct utmp *u = getutent();
	if (c.accepted) {
		EXPECT_TRUE(holds(u, three_records[0]));
		EXPECT_TRUE(stream_open());
	} else {
		EXPECT_EQ(u, nullptr);
		EXPECT_FALSE(stream_open());
	}
}

// 2^32 leaves 16 over a multiple of 40: +24 is whole, +40 is not, and a
// size cut to 32 bits would give the opposite answers.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeFile,
    testing::Values(SizeCase{{"past_2_GiB_whole"}, 2147483640LL + 40, true},
        SizeCase{{"past_2_GiB_ragged"}, 2147483648LL + 1, false},
        SizeCase{{"past_4_GiB_whole"}, 4294967296LL + 24, true},
        SizeCase{{"past_4_GiB_ragged"}, 4294967296LL + 40, false},
        SizeCase{{"past_8_GiB_whole"}, 8589934592LL + 8, true}),
    by_label);

} // namespace
} // namespace test
