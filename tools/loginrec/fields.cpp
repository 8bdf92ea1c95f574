#include "fields.hpp"

#include <cstring>
#include <ctime>
#include <fmt/format.h>

namespace loginrec {

std::string_view field_bytes(const char *field, std::size_t width)
{
	const void *zero = std::memchr(field, 0, width);
	std::size_t len = zero != nullptr
	    ? static_cast<std::size_t>(static_cast<const char *>(zero) - field)
	    : width;
	return {field, len};
}

std::string escape(std::string_view bytes)
{
	std::string out;
	out.reserve(bytes.size());
	for (char ch : bytes) {
		auto c = static_cast<unsigned char>(ch);
		if (c < 0x20 || c > 0x7e || c == '\\')
			out += fmt::format("\\x{:02x}", c);
		else
			out += ch;
	}
	return out;
}

namespace {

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

} // namespace

std::optional<std::string> unescape(std::string_view text)
{
	std::string out;
	for (std::size_t i = 0; i < text.size(); i++) {
		if (text[i] != '\\') {
			out += text[i];
			continue;
		}
		if (i + 1 < text.size() && text[i + 1] == '\\') {
			out += '\\';
			i++;
			continue;
		}
		if (i + 3 >= text.size() || text[i + 1] != 'x')
			return std::nullopt;
		int hi = hex_digit(text[i + 2]);
		int lo = hex_digit(text[i + 3]);
		if (hi < 0 || lo < 0)
			return std::nullopt;
		out += static_cast<char>(hi * 16 + lo);
		i += 3;
	}
	return out;
}

std::string format_time(std::int64_t time)
{
	std::tm tm{};
	auto t = static_cast<std::time_t>(time);
	if (static_cast<std::int64_t>(t) != time ||
	    gmtime_r(&t, &tm) == nullptr || tm.tm_year < -1900 ||
	    tm.tm_year > 9999 - 1900)
		return std::to_string(time);
	return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z",
	    tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
	    tm.tm_sec);
}

} // namespace loginrec
