#include "time_text.hpp"

#include <charconv>
#include <chrono>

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

std::optional<std::int64_t> parse_iso(std::string_view t)
{
	constexpr std::string_view shape = "0000-00-00T00:00:00Z";
	if (t.size() != shape.size())
		return std::nullopt;
	for (std::size_t i = 0; i < shape.size(); i++)
		if (shape[i] != '0' && t[i] != shape[i])
			return std::nullopt;
	auto y = digits_at(t, 0, 4), mo = digits_at(t, 5, 2),
	     d = digits_at(t, 8, 2), h = digits_at(t, 11, 2),
	     mi = digits_at(t, 14, 2), s = digits_at(t, 17, 2);
	if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 ||
	    *s > 59)
		return std::nullopt;
	year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
	    day{static_cast<unsigned>(*d)}};
	if (!date.ok())
		return std::nullopt;
	return days_since_epoch(date) * seconds_per_day +
	    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *s;
}

} // namespace

char *put_time(char *out, std::int64_t time)
{
	if (time < first_shown || time > last_shown)
		return std::to_chars(out, out + longest_time, time).ptr;
	std::int64_t days = time / seconds_per_day;
	std::int64_t second = time % seconds_per_day;
	if (second < 0) {
		days--;
		second += seconds_per_day;
	}
	year_month_day date{sys_days{std::chrono::days{days}}};
	auto s = static_cast<unsigned>(second);
	out = put_digits(out, static_cast<unsigned>(int(date.year())), 4);
	*out++ = '-';
	out = put_digits(out, static_cast<unsigned>(date.month()), 2);
	*out++ = '-';
	out = put_digits(out, static_cast<unsigned>(date.day()), 2);
	*out++ = 'T';
	out = put_digits(out, s / 3600, 2);
	*out++ = ':';
	out = put_digits(out, s / 60 % 60, 2);
	*out++ = ':';
	out = put_digits(out, s % 60, 2);
	*out++ = 'Z';
	return out;
}

std::string format_time(std::int64_t time)
{
	char text[longest_time];
	return {text, put_time(text, time)};
}

std::optional<std::int64_t> parse_time(std::string_view text)
{
	if (auto t = parse_iso(text))
		return t;
	std::int64_t seconds = 0;
	const char *end = text.data() + text.size();
	auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
	if (text.empty() || ec != std::errc{} || ptr != end)
		return std::nullopt;
	return seconds;
}

} // namespace loginrec
