/*
 * Writes a signed span of seconds as text by dividing down its unsigned magnitude, leaving out the
 * days when there are none.
 */
#include "text/duration.hpp"

#include <cstdint>

#include "base/calendar.hpp"
#include "base/decimal.hpp"
#include "base/output.hpp"

namespace loginrec {

char *put_duration(char *out, std::int64_t seconds, bool to_the_second)
{
	// The magnitude as unsigned, so that INT64_MIN has one.
	auto left = static_cast<std::uint64_t>(seconds);
	if (seconds < 0) {
		*out++ = '-';
		left = 0 - left;
	}
	constexpr std::uint64_t day = seconds_per_day;
	if (left >= day) {
		out = put_number(out, left / day);
		*out++ = '+';
	}
	// Of 273906 seconds, 3 days leave 14706: 4 hours, 5 minutes and 6 seconds.
	out = put_two_digits(out, static_cast<unsigned>(left % day / 3600));
	*out++ = ':';
	out = put_two_digits(out, static_cast<unsigned>(left % 3600 / 60));
	if (!to_the_second)
		return out;
	*out++ = ':';
	return put_two_digits(out, static_cast<unsigned>(left % 60));
}

} // namespace loginrec
