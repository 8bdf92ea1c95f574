// The private layer under the reader: the bounded copy is this
// library's own, so its edges are checked here.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform.h"

namespace {

TEST(BoundedCopy, CopiesWhatFitsAlwaysTerminatesAndReturnsTheSourceLength)
{
	const struct {
		const char *src;
		std::size_t size;
		const char *expected; // null: dst untouched
	} cases[] = {
	    {"abc", 10, "abc"},
	    {"abc", 4, "abc"},
	    {"abc", 3, "ab"},
	    {"abc", 1, ""},
	    {"abc", 0, nullptr},
	    {"", 5, ""},
	};
	for (const auto &c : cases) {
		char dst[16];
		std::memset(dst, '#', sizeof dst);
		EXPECT_EQ(_strlcpy(dst, c.src, c.size), std::strlen(c.src))
		    << c.src << " into " << c.size;
		if (c.expected == nullptr) {
			EXPECT_EQ(dst[0], '#');
			continue;
		}
		EXPECT_STREQ(dst, c.expected) << c.src << " into " << c.size;
		EXPECT_EQ(dst[std::strlen(c.expected) + 1], '#')
		    << "wrote past the copy";
	}
}

} // namespace
