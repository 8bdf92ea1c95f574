// A session's duration: from its login to its end, when it has ended and
// the span fits in 64 bits.
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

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

} // namespace
} // namespace loginrec
