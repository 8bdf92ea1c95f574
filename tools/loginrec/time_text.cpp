#include "time_text.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>

namespace loginrec {
namespace {

using namespace std::chrono;

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr std::int64_t first_shown = -62167219200;
constexpr std::int64_t last_shown = 253402300799;
constexpr std::int64_t seconds_per_day = 86400;

char *put_digits(char *out, unsigned value, int width)
{
	for (int i = width - 1; i >= 0; i--) {
		out[i] = static_cast<char>('0' + value % 10);
		value /= 10;
	}
	return out + width;
}

// Reads exactly width decimal digits at text[at].
std::optional<int> digits_at(std::string_view text, std::size_t at, int width)
{
	int value = 0;
	for (int i = 0; i < width; i++) {
		char c = text[at + static_cast<std::size_t>(i)];
		if (c < '0' || c > '9')
			return std::nullopt;
		value = value * 10 + (c - '0');
	}
	return value;
}

std::int64_t days_since_epoch(year_month_day date)
{
	return sys_days(date).time_since_epoch().count();
}

// "YYYY-MM-DD" at the start of t, as days since the epoch.
std::optional<std::int64_t> parse_date(std::string_view t)
{
	constexpr std::string_view shape = "0000-00-00";
	if (t.size() < shape.size() || t[4] != '-' || t[7] != '-')
		return std::nullopt;
	auto y = digits_at(t, 0, 4), mo = digits_at(t, 5, 2),
	     d = digits_at(t, 8, 2);
	if (!y || !mo || !d)
		return std::nullopt;
	year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
	    day{static_cast<unsigned>(*d)}};
	if (!date.ok())
		return std::nullopt;
	return days_since_epoch(date);
}

// "HH:MM:SS" at t[at], as seconds into the day.
std::optional<std::int64_t> parse_clock(std::string_view t, std::size_t at)
{
	if (t.size() < at + 8 || t[at + 2] != ':' || t[at + 5] != ':')
		return std::nullopt;
	auto h = digits_at(t, at, 2), mi = digits_at(t, at + 3, 2),
	     s = digits_at(t, at + 6, 2);
	if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 59)
		return std::nullopt;
	return std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *s;
}

// "Z", or "+HH:MM" / "-HH:MM", as seconds east of UTC.
std::optional<std::int64_t> parse_zone(std::string_view zone)
{
	if (zone == "Z")
		return 0;
	if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') ||
	    zone[3] != ':')
		return std::nullopt;
	auto h = digits_at(zone, 1, 2), mi = digits_at(zone, 4, 2);
	if (!h || !mi || *h > 23 || *mi > 59)
		return std::nullopt;
	std::int64_t east = std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60;
	return zone[0] == '-' ? -east : east;
}

constexpr std::size_t date_size = 10, clock_end = 19;

std::optional<std::int64_t> parse_iso(std::string_view t)
{
	auto days = parse_date(t);
	if (!days)
		return std::nullopt;
	if (t.size() == date_size)
		return *days * seconds_per_day;
	if (t[date_size] != 'T')
		return std::nullopt;
	auto clock = parse_clock(t, date_size + 1);
	auto zone = t.size() > clock_end ? parse_zone(t.substr(clock_end))
	                                 : std::nullopt;
	if (!clock || !zone)
		return std::nullopt;
	return *days * seconds_per_day + *clock - *zone;
}

// "YYYY-MM-DDT" of the day, remembered for the next time: the times of
// a file come in runs of the same day.
char *put_day(char *out, std::int64_t days)
{
	static std::int64_t last_days = INT64_MIN;
	static char last[11];
	if (days != last_days) {
		year_month_day date{sys_days{std::chrono::days{days}}};
		char *at = put_digits(
		    last, static_cast<unsigned>(int(date.year())), 4);
		*at++ = '-';
		at = put_digits(at, static_cast<unsigned>(date.month()), 2);
		*at++ = '-';
		at = put_digits(at, static_cast<unsigned>(date.day()), 2);
		*at = 'T';
		last_days = days;
	}
	return std::copy(last, last + sizeof last, out);
}

char *put_calendar(char *out, std::int64_t days, unsigned second)
{
	out = put_day(out, days);
	out = put_digits(out, second / 3600, 2);
	*out++ = ':';
	out = put_digits(out, second / 60 % 60, 2);
	*out++ = ':';
	return put_digits(out, second % 60, 2);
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

// Exactly 8 or 14 digits, the forms last(1) takes for a date and a time.
bool compact_form(std::string_view text)
{
	return (text.size() == 8 || text.size() == 14) &&
	    text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "YYYYMMDD" or "YYYYMMDDhhmmss", in UTC.
std::optional<std::int64_t> parse_compact(std::string_view t)
{
	// Laid out as the extended form, which is read the one way.
	char iso[] = "YYYY-MM-DDThh:mm:ssZ";
	std::copy_n(t.begin(), 4, iso);
	std::copy_n(t.begin() + 4, 2, iso + 5);
	std::copy_n(t.begin() + 6, 2, iso + 8);
	if (t.size() == 8)
		return parse_iso({iso, date_size});
	std::copy_n(t.begin() + 8, 2, iso + 11);
	std::copy_n(t.begin() + 10, 2, iso + 14);
	std::copy_n(t.begin() + 12, 2, iso + 17);
	return parse_iso({iso, sizeof iso - 1});
}

// A number too far out for the calendar; one that would read back as
// a compact date is marked as seconds, "@N".
char *put_seconds(char *out, std::int64_t time)
{
	char digits[24];
	char *end = std::to_chars(digits, digits + sizeof digits, time).ptr;
	std::string_view text(digits, static_cast<std::size_t>(end - digits));
	if (compact_form(text))
		*out++ = '@';
	return std::copy(text.begin(), text.end(), out);
}

} // namespace

char *put_time(char *out, std::int64_t time)
{
	if (time < first_shown || time > last_shown)
		return put_seconds(out, time);
	out = put_shifted(out, time, 0);
	*out++ = 'Z';
	return out;
}

char *put_local_time(char *out, std::int64_t time)
{
	std::time_t t = static_cast<std::time_t>(time);
	std::tm local{};
	if (time < first_shown + seconds_per_day ||
	    time > last_shown - seconds_per_day ||
	    ::localtime_r(&t, &local) == nullptr)
		return put_seconds(out, time);
	// A zone may be up to 24:59:59 away, more than the day kept spare.
	std::int64_t offset = local.tm_gmtoff;
	if (time + offset < first_shown || time + offset > last_shown)
		return put_seconds(out, time);
	out = put_shifted(out, time, offset);
	*out++ = offset < 0 ? '-' : '+';
	auto east = static_cast<unsigned>(offset < 0 ? -offset : offset);
	out = put_digits(out, east / 3600, 2);
	*out++ = ':';
	return put_digits(out, east / 60 % 60, 2);
}

std::string format_time(std::int64_t time)
{
	char text[longest_time];
	return {text, put_time(text, time)};
}

std::string time_problem(std::string_view text)
{
	if (text.size() == clock_end && parse_date(text) &&
	    text[date_size] == 'T' && parse_clock(text, date_size + 1))
		return "no zone: add Z for UTC, or an offset such as +01:00";
	return "not a time (expected YYYY-MM-DDTHH:MM:SSZ, an offset such as "
	       "+01:00 in place of the Z, a date YYYY-MM-DD, YYYYMMDD or "
	       "YYYYMMDDhhmmss in UTC, seconds as N or @N, or now)";
}

std::optional<std::int64_t> parse_time(std::string_view text)
{
	if (auto t = parse_iso(text))
		return t;
	if (compact_form(text))
		return parse_compact(text);
	if (text.starts_with('@'))
		text.remove_prefix(1);
	std::int64_t seconds = 0;
	const char *end = text.data() + text.size();
	auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
	if (text.empty() || ec != std::errc{} || ptr != end)
		return std::nullopt;
	return seconds;
}

} // namespace loginrec
