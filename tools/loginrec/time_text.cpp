#include "time_text.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace loginrec {
namespace {

using namespace std::chrono;

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr std::int64_t first_shown = -62167219200;
constexpr std::int64_t last_shown = 253402300799;
constexpr std::int64_t seconds_per_day = 86400;
constexpr std::size_t date_size = 10; // "YYYY-MM-DD"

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

// A day and a second of it on the clock of some zone, and the offset
// the text gave, if any.
struct Civil {
	std::int64_t days = 0;
	std::int64_t second = 0;
	std::optional<std::int64_t> offset;
};

std::int64_t offset_at(std::int64_t t)
{
	std::time_t at = static_cast<std::time_t>(t);
	std::tm local{};
	if (::localtime_r(&at, &local) == nullptr)
		return 0;
	return local.tm_gmtoff;
}

// "+01:00", "-00:19:32": an offset as the tool prints it.
std::string offset_text(std::int64_t offset)
{
	char text[16];
	char *end = text;
	*end++ = offset < 0 ? '-' : '+';
	auto east = static_cast<unsigned>(offset < 0 ? -offset : offset);
	end = put_digits(end, east / 3600, 2);
	*end++ = ':';
	end = put_digits(end, east / 60 % 60, 2);
	if (east % 60 != 0) {
		*end++ = ':';
		end = put_digits(end, east % 60, 2);
	}
	return {text, static_cast<std::size_t>(end - text)};
}

// The instant a time of the local clock names: none when a change of
// offset skips it, two when one repeats it; the offsets in force two
// days either side are the candidates, and each is kept only if the
// clock shows that time at the instant it gives.
TimeReading local_instant(std::string_view text, std::int64_t wall)
{
	constexpr std::int64_t two_days = 2 * seconds_per_day;
	std::int64_t before = offset_at(wall - two_days),
	             after = offset_at(wall + two_days);
	std::vector<std::int64_t> instants;
	for (std::int64_t offset : {before, after})
		if (offset_at(wall - offset) == offset &&
		    std::find(instants.begin(), instants.end(),
		        wall - offset) == instants.end())
			instants.push_back(wall - offset);
	std::string shown(text);
	if (instants.size() == 1)
		return {instants[0], ""};
	if (instants.empty())
		return {std::nullopt,
		    "the local clock skips " + shown + " (it moves from " +
		        offset_text(before) + " to " + offset_text(after) +
		        " then): give an offset"};
	return {std::nullopt,
	    "the local clock shows " + shown + " twice: add " +
	        offset_text(before) + " or " + offset_text(after) +
	        " to choose"};
}

TimeReading instant(std::string_view text, const Civil &c, Zone zone)
{
	std::int64_t wall = c.days * seconds_per_day + c.second;
	if (c.offset)
		return {wall - *c.offset, ""};
	if (zone == Zone::utc)
		return {wall, ""};
	return local_instant(text, wall);
}

std::int64_t saturated_add(std::int64_t a, std::int64_t b)
{
	std::int64_t sum = 0;
	if (!__builtin_add_overflow(a, b, &sum))
		return sum;
	return b < 0 ? INT64_MIN : INT64_MAX;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
	std::int64_t q = a / b;
	return a % b < 0 ? q - 1 : q;
}

// The first second of a day of the UTC calendar, as near as 64 bits go.
std::int64_t utc_day_start(std::int64_t day)
{
	std::int64_t t = 0;
	if (!__builtin_mul_overflow(day, seconds_per_day, &t))
		return t;
	return day < 0 ? INT64_MIN : INT64_MAX;
}

// The day, on the zone's calendar, of the instant t.
std::int64_t day_of(std::int64_t t, Zone zone)
{
	std::int64_t shifted =
	    zone == Zone::local ? saturated_add(t, offset_at(t)) : t;
	return floor_div(shifted, seconds_per_day);
}

// The first instant in [lo, hi] whose day is day or later; hi when
// there is none before it.
std::int64_t first_of_day(
    std::int64_t lo, std::int64_t hi, std::int64_t day, Zone zone)
{
	while (lo < hi) {
		std::int64_t mid = lo + (hi - lo) / 2;
		if (day_of(mid, zone) >= day)
			hi = mid;
		else
			lo = mid + 1;
	}
	return lo;
}

// "hh:mm" or "hh:mm:ss" at t[at]: seconds into the day, and the length.
std::optional<std::pair<std::int64_t, std::size_t>> clock_at(
    std::string_view t, std::size_t at)
{
	if (t.size() < at + 5 || t[at + 2] != ':')
		return std::nullopt;
	auto h = digits_at(t, at, 2), mi = digits_at(t, at + 3, 2);
	std::optional<int> sec = 0;
	std::size_t length = 5;
	if (t.size() >= at + 8 && t[at + 5] == ':') {
		sec = digits_at(t, at + 6, 2);
		length = 8;
	}
	if (!h || !mi || !sec || *h > 23 || *mi > 59 || *sec > 59)
		return std::nullopt;
	return std::pair{
	    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *sec, length};
}

// "Z", "+HH:MM" or "+HH:MM:SS" (or with "-"), as seconds east of UTC.
std::optional<std::int64_t> zone_offset(std::string_view zone)
{
	if (zone == "Z")
		return 0;
	if ((zone.size() != 6 && zone.size() != 9) ||
	    (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
	    (zone.size() == 9 && zone[6] != ':'))
		return std::nullopt;
	auto h = digits_at(zone, 1, 2), mi = digits_at(zone, 4, 2);
	std::optional<int> sec = zone.size() == 9 ? digits_at(zone, 7, 2) : 0;
	if (!h || !mi || !sec || *h > 24 || *mi > 59 || *sec > 59)
		return std::nullopt;
	std::int64_t east =
	    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *sec;
	return zone[0] == '-' ? -east : east;
}

// A date, then optionally "T" or " " and a clock, then optionally a zone.
std::optional<Civil> calendar_time(std::string_view t)
{
	auto days = parse_date(t);
	if (!days)
		return std::nullopt;
	Civil c{*days, 0, std::nullopt};
	if (t.size() == date_size)
		return c;
	if (t[date_size] != 'T' && t[date_size] != ' ')
		return std::nullopt;
	auto clock = clock_at(t, date_size + 1);
	if (!clock)
		return std::nullopt;
	c.second = clock->first;
	std::string_view rest = t.substr(date_size + 1 + clock->second);
	if (!rest.empty()) {
		c.offset = zone_offset(rest);
		if (!c.offset)
			return std::nullopt;
	}
	return c;
}

// "YYYYMMDD" or "YYYYMMDDhhmmss".
std::optional<Civil> compact_time(std::string_view t)
{
	char iso[] = "YYYY-MM-DDThh:mm:ss";
	std::copy_n(t.begin(), 4, iso);
	std::copy_n(t.begin() + 4, 2, iso + 5);
	std::copy_n(t.begin() + 6, 2, iso + 8);
	if (t.size() == 8)
		return calendar_time({iso, date_size});
	std::copy_n(t.begin() + 8, 2, iso + 11);
	std::copy_n(t.begin() + 10, 2, iso + 14);
	std::copy_n(t.begin() + 12, 2, iso + 17);
	return calendar_time({iso, sizeof iso - 1});
}

// "-5min", "+2h", "-3days", "+1week": seconds from now, or none when
// the amount does not fit in 64 bits.
std::optional<std::optional<std::int64_t>> relative_seconds(std::string_view t)
{
	if (t.size() < 3 || (t[0] != '+' && t[0] != '-'))
		return std::nullopt;
	std::size_t unit = t.find_first_not_of("0123456789", 1);
	if (unit == 1 || unit == std::string_view::npos)
		return std::nullopt;
	static const std::pair<std::string_view, std::int64_t> units[] = {
	    {"s", 1}, {"sec", 1}, {"min", 60}, {"h", 3600}, {"hour", 3600},
	    {"hours", 3600}, {"d", seconds_per_day}, {"day", seconds_per_day},
	    {"days", seconds_per_day}, {"w", 7 * seconds_per_day},
	    {"week", 7 * seconds_per_day}, {"weeks", 7 * seconds_per_day}};
	auto known = std::find_if(std::begin(units), std::end(units),
	    [&](const auto &u) { return t.substr(unit) == u.first; });
	if (known == std::end(units))
		return std::nullopt;
	std::int64_t n = 0, seconds = 0;
	auto [ptr, ec] = std::from_chars(t.data() + 1, t.data() + unit, n);
	if (ec != std::errc{} || __builtin_mul_overflow(n, known->second, &seconds))
		return std::optional<std::int64_t>{};
	return t[0] == '-' ? -seconds : seconds;
}

std::optional<std::int64_t> plain_seconds(std::string_view text)
{
	if (text.starts_with('@'))
		text.remove_prefix(1);
	std::int64_t seconds = 0;
	const char *end = text.data() + text.size();
	auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
	if (text.empty() || ec != std::errc{} || ptr != end)
		return std::nullopt;
	return seconds;
}

} // namespace

TimeReading read_time(std::string_view text, Zone zone, std::int64_t now)
{
	if (text == "now")
		return {now, ""};
	std::int64_t today = day_of(now, zone);
	for (auto [name, day] :
	    {std::pair{"today", today}, std::pair{"yesterday", today - 1},
	        std::pair{"tomorrow", today + 1}})
		if (text == name)
			return instant(text, Civil{day, 0, std::nullopt}, zone);
	if (auto c = calendar_time(text))
		return instant(text, *c, zone);
	if (compact_form(text))
		if (auto c = compact_time(text))
			return instant(text, *c, zone);
	if (auto clock = clock_at(text, 0);
	    clock && clock->second == text.size())
		return instant(
		    text, Civil{today, clock->first, std::nullopt}, zone);
	if (auto ahead = relative_seconds(text)) {
		std::int64_t t = 0;
		if (*ahead && !__builtin_add_overflow(now, **ahead, &t))
			return {t, ""};
		return {std::nullopt, "too far from now"};
	}
	if (!compact_form(text))
		if (auto seconds = plain_seconds(text))
			return {seconds, ""};
	return {std::nullopt, ""};
}

std::int64_t next_day_start(std::int64_t t, Zone zone)
{
	std::int64_t day = day_of(t, zone);
	if (zone == Zone::utc)
		return utc_day_start(day + 1);
	// The first instant whose local day is the next: its midnight, or
	// the end of a change of offset that skips it.  No zone is as much
	// as a day away from UTC.
	std::int64_t hi = saturated_add(
	    utc_day_start(day + 1), seconds_per_day - offset_at(t));
	return first_of_day(saturated_add(t, 1), std::max(hi, t), day + 1, zone);
}

std::int64_t day_start(std::int64_t t, Zone zone)
{
	std::int64_t day = day_of(t, zone);
	if (zone == Zone::utc)
		return utc_day_start(day);
	return first_of_day(saturated_add(t, -2 * seconds_per_day), t, day, zone);
}

std::string day_name(std::int64_t t, Zone zone)
{
	std::int64_t day = day_of(t, zone);
	if (day < first_shown / seconds_per_day ||
	    day > last_shown / seconds_per_day) {
		char text[24] = "@";
		char *end = std::to_chars(text + 1, text + sizeof text,
		    day_start(t, zone)).ptr;
		return {text, static_cast<std::size_t>(end - text)};
	}
	char text[16];
	char *end = put_day(text, day);
	return {text, static_cast<std::size_t>(end - text - 1)}; // no "T"
}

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
	out = put_digits(out, east / 60 % 60, 2);
	// Historic zones are seconds away from UTC, as +00:19:32.
	if (east % 60 == 0)
		return out;
	*out++ = ':';
	return put_digits(out, east % 60, 2);
}

std::string format_time(std::int64_t time)
{
	char text[longest_time];
	return {text, put_time(text, time)};
}

std::string time_problem(std::string_view text, Zone zone, std::int64_t now)
{
	TimeReading r = read_time(text, zone, now);
	if (!r.problem.empty())
		return r.problem;
	return "not a time (expected YYYY-MM-DDThh:mm:ssZ or an offset such as "
	       "+01:00 in place of the Z, the same without a zone, with a "
	       "space "
	       "for the T or without the seconds, YYYY-MM-DD, YYYYMMDD, "
	       "YYYYMMDDhhmmss, hh:mm[:ss] today, today, yesterday, tomorrow, "
	       "-5min, +2h, -3days, seconds as N or @N, or now)";
}

std::optional<std::int64_t> parse_time(
    std::string_view text, Zone zone, std::int64_t now)
{
	return read_time(text, zone, now).time;
}

} // namespace loginrec
