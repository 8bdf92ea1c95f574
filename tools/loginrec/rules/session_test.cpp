// A session's duration: from its login to its end, when it has ended and
// the span fits in 64 bits.
#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "recordio/recordio.hpp"
#include "rules/session.hpp"

namespace loginrec {
namespace {

TEST(Session, HasADurationOnlyOnceEndedAndWithinSixtyFourBits)
{
	const struct {
		std::int64_t login, end_time;
		End end;
		bool event;
		std::optional<std::int64_t> duration;
	} cases[] = {
	    {100, 300, End::logout, false, 200},
	    {100, 300, End::gone, false, 200},
	    {100, 300, End::crash, false, 200},
	    {100, 300, End::down, false, 200},
	    {300, 100, End::logout, false, -200},
	    {100, 0, End::open, false, std::nullopt},
	    {100, 0, End::running, false, std::nullopt},
	    {100, 300, End::logout, true, std::nullopt},
	    {INT64_MIN, INT64_MAX, End::logout, false, std::nullopt},
	    {-1, INT64_MAX, End::logout, false, std::nullopt},
	    {INT64_MAX, INT64_MIN, End::logout, false, std::nullopt},
	    {0, INT64_MAX, End::logout, false, INT64_MAX},
	    {INT64_MIN, -1, End::logout, false, INT64_MAX},
	    {INT64_MAX, 0, End::logout, false, -INT64_MAX},
	};
	for (const auto &c : cases) {
		Session s;
		s.login = c.login;
		s.end_time = c.end_time;
		s.end = c.end;
		s.event = c.event;
		EXPECT_EQ(s.duration(), c.duration)
		    << c.login << " " << c.end_time << " " << name_of(c.end);
	}
}

// A line read from a record as one word is the same number as its text:
// of every length, full width or not, with what follows its terminator
// left out.
TEST(LineKey, OfARecordIsThatOfItsText)
{
	namespace layout = recordio::layout;
	const struct {
		const char *field; // the line's eight bytes
		const char *text;
	} cases[] = {
	    {"\0\0\0\0\0\0\0\0", ""},
	    {"7\0\0\0\0\0\0\0", "7"},
	    {"pts/9\0\0\0", "pts/9"},
	    {"pts/9\0xy", "pts/9"},
	    {"\0garbage", ""},
	    {"ttyS1234", "ttyS1234"},
	    {"\xff\x80\x01\0\xff\0\0\0", "\xff\x80\x01"},
	};
	for (const auto &c : cases) {
		char record[layout::record_size] = {};
		std::memcpy(
		    record + layout::line.offset, c.field, layout::line.width);
		EXPECT_EQ(record_line_key(record), line_key(c.text)) << c.text;
	}
}

} // namespace
} // namespace loginrec
