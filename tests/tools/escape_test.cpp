// How the tool shows untrusted bytes, and reads them back.
#include <gtest/gtest.h>

#include <string>

#include "escape.hpp"

namespace loginrec {
namespace {

// Checks escape against its inverse over all 256 byte values, then unescape alone on malformed and
// hand-written input.
TEST(Escape, EveryByteRoundTripsAndOnlyPrintableAsciiIsLeftPlain)
{
	for (int c = 0; c < 256; c++) {
		std::string byte(1, static_cast<char>(c));
		std::string shown = escape(byte);
		bool plain = c >= 0x20 && c <= 0x7e && c != '\\';
		// A backslash is printable yet takes four characters, as a newline does, because it begins
		// every escape.
		EXPECT_EQ(shown.size(), plain ? 1u : 4u) << c;
		for (char ch : shown)
			EXPECT_TRUE(ch >= 0x20 && ch <= 0x7e) << c;
		EXPECT_EQ(unescape(shown), byte) << c;
	}
}

TEST(Unescape, RefusesMalformedEscapes)
{
	for (const char *text :
	    {"\\", "a\\", "\\x", "\\x4", "\\xg0", "\\n", "\\u0041"})
		EXPECT_EQ(unescape(text), std::nullopt) << text;
	// Accepted on reading, though escape itself writes a backslash in the four-character form.
	EXPECT_EQ(unescape("\\\\"), "\\");
	// One bad escape, here the capital X, voids the whole text, valid start included.
	EXPECT_EQ(unescape("a\\x41\\X"), std::nullopt);
	EXPECT_EQ(unescape("\\x41\\x4a"), "AJ");
}

} // namespace
} // namespace loginrec
