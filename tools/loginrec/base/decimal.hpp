// Numbers written in decimal two digits at a time, for the lines the
// tool writes once per record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace loginrec {

namespace decimal_detail {

constexpr std::array<char, 200> make_pairs()
{
	std::array<char, 200> table{};
	for (std::size_t i = 0; i < 100; i++) {
		table[2 * i] = static_cast<char>('0' + i / 10);
		table[2 * i + 1] = static_cast<char>('0' + i % 10);
	}
	return table;
}

inline constexpr std::array<char, 200> pairs = make_pairs();

} // namespace decimal_detail

// The two digits of value, below 100.
inline char *put_two_digits(char *out, unsigned value)
{
	std::memcpy(out, &decimal_detail::pairs[2 * std::size_t{value}], 2);
	return out + 2;
}

// The digits of n, with a minus sign if negative; at most 20 bytes.
inline char *put_decimal(char *out, std::int64_t n)
{
	auto u = static_cast<std::uint64_t>(n);
	if (n < 0) {
		*out++ = '-';
		u = 0 - u;
	}
	char digits[20];
	char *start = digits + sizeof digits;
	while (u >= 100) {
		start -= 2;
		put_two_digits(start, static_cast<unsigned>(u % 100));
		u /= 100;
	}
	if (u >= 10) {
		start -= 2;
		put_two_digits(start, static_cast<unsigned>(u));
	} else
		*--start = static_cast<char>('0' + u);
	auto length = static_cast<std::size_t>(digits + sizeof digits - start);
	std::memcpy(out, start, length);
	return out + length;
}

} // namespace loginrec
