/*
 * Turns raw record bytes and times into plain text and back. The put_ functions write at a cursor
 * in the caller's buffer and return the new end, without a zero byte and without checking for
 * room, so the caller must provide the worst case. One test, plain, decides for both the plain and
 * the JSON form which bytes are escaped. Nothing is shared between calls.
 */
#include "fields.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <numeric>

namespace loginrec {
namespace {

using namespace std::chrono;

constexpr char hex_digits[] = "0123456789abcdef";

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr std::int64_t first_shown = -62167219200;
constexpr std::int64_t last_shown = 253402300799;
constexpr std::int64_t seconds_per_day = 86400;

// The double quote counts as plain, so put_json_field has to deal with it itself.
bool plain(unsigned char c)
{
	return c >= 0x20 && c <= 0x7e && c != '\\';
}

int hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// Fills from the right and pads with zeros: 7 at width 2 gives 07. Digits beyond the width are
// dropped, so the value must fit.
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
	// A 0 stands for any character here, and the rest must match exactly. The size and shape
	// checks come first because digits_at reads without looking at the length.
	constexpr std::string_view shape = "0000-00-00T00:00:00Z";
	if (t.size() != shape.size())
		return std::nullopt;
	for (std::size_t i = 0; i < shape.size(); i++)
		if (shape[i] != '0' && t[i] != shape[i])
			return std::nullopt;
	auto y = digits_at(t, 0, 4), mo = digits_at(t, 5, 2),
	     d = digits_at(t, 8, 2), h = digits_at(t, 11, 2),
	     mi = digits_at(t, 14, 2), s = digits_at(t, 17, 2);
	// A leap second, written as 60, is refused.
	if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 ||
	    *s > 59)
		return std::nullopt;
	year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
	    day{static_cast<unsigned>(*d)}};
	// Refuses days the calendar lacks, such as 30 February, before they are turned into a day
	// count.
	if (!date.ok())
		return std::nullopt;
	return days_since_epoch(date) * seconds_per_day +
	    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *s;
}

// \xHH, its backslash written as backslash_text.
char *put_hex_escape(
    char *out, unsigned char c, std::string_view backslash_text)
{
	out = std::copy(backslash_text.begin(), backslash_text.end(), out);
	*out++ = 'x';
	*out++ = hex_digits[c >> 4];
	*out++ = hex_digits[c & 0xf];
	return out;
}

char *put_escaped_byte(char *out, unsigned char c)
{
	if (!plain(c))
		return put_hex_escape(out, c, "\\");
	*out++ = static_cast<char>(c);
	return out;
}

} // namespace

std::string_view field_bytes(const char *field, std::size_t width)
{
	const void *zero = std::memchr(field, 0, width);
	// A field that fills its whole width has no zero byte, and then the width is its length.
	std::size_t len = zero != nullptr
	    ? static_cast<std::size_t>(static_cast<const char *>(zero) - field)
	    : width;
	return {field, len};
}

char *put_escaped_field(char *out, const char *field, std::size_t width)
{
	for (std::size_t i = 0; i < width && field[i] != '\0'; i++)
		out =
		    put_escaped_byte(out, static_cast<unsigned char>(field[i]));
	return out;
}

char *put_json_field(char *out, const char *field, std::size_t width)
{
	for (std::size_t i = 0; i < width && field[i] != '\0'; i++) {
		auto c = static_cast<unsigned char>(field[i]);
		if (!plain(c)) {
			// The byte 0x1b becomes \\x1b, five characters, which a JSON parser reads back as the
			// four of \x1b.
			out = put_hex_escape(out, c, "\\\\");
			continue;
		}
		if (c == '"')
			*out++ = '\\';
		*out++ = static_cast<char>(c);
	}
	return out;
}

// Unlike a field, a message goes on past a zero byte.
void append_escaped(std::string &out, std::string_view bytes)
{
	std::size_t start = out.size();
	// Makes room for the worst case, four characters for each byte, so that the writer needs no
	// checks; the string is cut to its real length afterwards.
	out.resize(start + 4 * bytes.size());
	char *end = std::accumulate(
	    bytes.begin(), bytes.end(), &out[start], [](char *at, char c) {
		    return put_escaped_byte(at, static_cast<unsigned char>(c));
	    });
	out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string escape(std::string_view bytes)
{
	std::string out;
	append_escaped(out, bytes);
	return out;
}

// When this returns false, out may hold a half-written result and must not be used.
bool unescape_into(std::string &out, std::string_view text)
{
	if (std::find(text.begin(), text.end(), '\\') == text.end()) {
		out.assign(text);
		return true;
	}
	// Unescaping never lengthens the text, so its own size is room enough.
	out.resize(text.size());
	char *end = out.data();
	for (std::size_t i = 0; i < text.size(); i++) {
		if (text[i] != '\\') {
			*end++ = text[i];
			continue;
		}
		if (i + 1 < text.size() && text[i + 1] == '\\') {
			*end++ = '\\';
			i++;
			continue;
		}
		// An escape needs three more characters after its backslash, so one cut short at the end
		// of the text is refused before anything past it is read.
		if (i + 3 >= text.size() || text[i + 1] != 'x')
			return false;
		int hi = hex_digit(text[i + 2]);
		int lo = hex_digit(text[i + 3]);
		if (hi < 0 || lo < 0)
			return false;
		*end++ = static_cast<char>(hi * 16 + lo);
		i += 3;
	}
	out.resize(static_cast<std::size_t>(end - out.data()));
	return true;
}

std::optional<std::string> unescape(std::string_view text)
{
	std::string out;
	if (!unescape_into(out, text))
		return std::nullopt;
	return out;
}

char *put_time(char *out, std::int64_t time)
{
	// The longest number, the lowest 64-bit value, takes 20 characters with its sign and just fits
	// longest_time.
	if (time < first_shown || time > last_shown)
		return std::to_chars(out, out + longest_time, time).ptr;
	std::int64_t days = time / seconds_per_day;
	std::int64_t second = time % seconds_per_day;
	// Division rounds toward zero, so times before 1970 need a step back: -1 gives day 0 and
	// second -1, which become day -1 and second 86399, shown as 1969-12-31T23:59:59Z.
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
	// The text has no zero byte at its end, so the string is built from the two pointers.
	return {text, put_time(text, time)};
}

std::optional<std::int64_t> parse_time(std::string_view text)
{
	if (auto t = parse_iso(text))
		return t;
	std::int64_t seconds = 0;
	const char *end = text.data() + text.size();
	auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
	// The number must take up the whole text and fit in 64 bits: -5 is read, while 12x, +5 and an
	// empty text are refused.
	if (text.empty() || ec != std::errc{} || ptr != end)
		return std::nullopt;
	return seconds;
}

} // namespace loginrec
