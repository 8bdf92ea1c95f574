#include "text/duration.hpp"

#include <climits>

#include "base/calendar.hpp"
#include "base/output.hpp"

namespace loginrec {

char *put_duration(char *out, std::int64_t seconds)
{
	if (seconds < 0) {
		*out++ = '-';
		seconds = seconds == INT64_MIN ? INT64_MAX : -seconds;
	}
	constexpr std::int64_t day = seconds_per_day;
	if (seconds >= day) {
		out = put_number(out, seconds / day);
		*out++ = '+';
	}
	auto hours = static_cast<int>(seconds % day / 3600);
	auto mins = static_cast<int>(seconds % 3600 / 60);
	*out++ = static_cast<char>('0' + hours / 10);
	*out++ = static_cast<char>('0' + hours % 10);
	*out++ = ':';
	*out++ = static_cast<char>('0' + mins / 10);
	*out++ = static_cast<char>('0' + mins % 10);
	return out;
}

} // namespace loginrec
