#include "text/time_text.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/decimal.hpp"

namespace loginrec {
namespace {

// "YYYY-MM-DDT" of the day, remembered for the next time: the times of
// a file come in runs of the same day.
char *put_day(char *out, std::int64_t days)
{
	static std::int64_t last_days = INT64_MIN;
	static char last[11];
	if (days != last_days) {
		*put_date(last, date_of(days)) = 'T';
		last_days = days;
	}
	return std::copy(last, last + sizeof last, out);
}

char *put_calendar(char *out, std::int64_t days, unsigned second)
{
	out = put_day(out, days);
	out = put_two_digits(out, second / 3600);
	*out++ = ':';
	out = put_two_digits(out, second / 60 % 60);
	*out++ = ':';
	return put_two_digits(out, second % 60);
}

// Splits time + offset into days and the second of the day.
char *put_shifted(char *out, std::int64_t time, std::int64_t offset)
{
	std::int64_t shifted = time + offset;
	std::int64_t days = shifted / seconds_per_day;
	std::int64_t second = shifted % seconds_per_day;
	if (second < 0) {
		days--;
		second += seconds_per_day;
	}
	return put_calendar(out, days, static_cast<unsigned>(second));
}

// A number too far out for the calendar, marked as seconds.
char *put_seconds(char *out, std::int64_t time)
{
	*out++ = '@';
	return std::to_chars(out, out + 20, time).ptr;
}

// The local zone's offset at time, where the calendar can show the time
// with it.  POSIX lets TZ be up to 24:59:59 away, more than the day kept
// spare, and more than an offset may be written: such a zone's times
// are shown as seconds.
std::optional<std::int64_t> shown_offset(std::int64_t time)
{
	std::time_t t = static_cast<std::time_t>(time);
	std::tm local{};
	if (time < first_shown + seconds_per_day ||
	    time > last_shown - seconds_per_day ||
	    ::localtime_r(&t, &local) == nullptr)
		return std::nullopt;
	std::int64_t offset = local.tm_gmtoff;
	if (offset <= -seconds_per_day || offset >= seconds_per_day ||
	    time + offset < first_shown || time + offset > last_shown)
		return std::nullopt;
	return offset;
}

} // namespace

char *put_time(char *out, std::int64_t time)
{
	if (time < first_shown || time > last_shown)
		return put_seconds(out, time);
	// Remembered for the next time: the records of a minute come
	// together, and differ in their seconds alone ("...T16:09:17Z").
	static std::int64_t last_minute = INT64_MIN;
	static char last[time_column];
	std::int64_t second = time % 60 < 0 ? time % 60 + 60 : time % 60;
	std::int64_t minute = (time - second) / 60;
	if (minute != last_minute) {
		*put_shifted(last, time, 0) = 'Z';
		last_minute = minute;
	} else {
		put_two_digits(last + 17, static_cast<unsigned>(second));
	}
	return std::copy(last, last + sizeof last, out);
}

char *put_local_time(char *out, std::int64_t time)
{
	// Remembered for the next time of the same second, while TZ names
	// the same zone.
	static std::int64_t last_time = INT64_MIN;
	static std::optional<std::string> last_tz;
	static std::optional<std::int64_t> last_offset;
	const char *tz = std::getenv("TZ");
	bool same_zone = tz == nullptr ? !last_tz : last_tz && *last_tz == tz;
	if (time != last_time || !same_zone) {
		last_offset = shown_offset(time);
		last_time = time;
		last_tz = tz == nullptr ? std::nullopt
		                        : std::optional<std::string>(tz);
	}
	if (!last_offset)
		return put_seconds(out, time);
	return put_offset(put_shifted(out, time, *last_offset), *last_offset);
}

std::string format_time(std::int64_t time)
{
	char text[longest_time];
	return {text, put_time(text, time)};
}

std::string TimeStyle::text(std::int64_t time) const
{
	char shown[longest_local_time];
	return {shown, put(shown, time)};
}

} // namespace loginrec
