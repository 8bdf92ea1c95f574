// Tests of bytes, one at a time or eight in a word, that the record
// codec and the tool's text share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace recordio {

// Printable ASCII: a space to a tilde.
constexpr bool printable(char ch)
{
	auto c = static_cast<unsigned char>(ch);
	return c >= 0x20 && c <= 0x7e;
}

// The byte b in each of a word's eight.
constexpr std::uint64_t every_byte(unsigned char b)
{
	return 0x0101010101010101u * b;
}

// The top bit of each zero byte of w, and no other bit.
constexpr std::uint64_t zero_bytes(std::uint64_t w)
{
	constexpr std::uint64_t low7 = every_byte(0x7f);
	return ~(((w & low7) + low7) | w | low7);
}

// Whether a byte, or every byte of a word, is ASCII.
constexpr bool ascii(char ch)
{
	return static_cast<unsigned char>(ch) < 0x80;
}
constexpr bool ascii(std::uint64_t w)
{
	return (w & every_byte(0x80)) == 0;
}

// Whether a byte, or every byte of a word, is ASCII and no backslash:
// a text of such bytes is its own JSON string's contents, and the bytes
// that text unescapes to.
constexpr bool ascii_but_backslash(char ch)
{
	return static_cast<unsigned char>(ch) < 0x80 && ch != '\\';
}
constexpr bool ascii_but_backslash(std::uint64_t w)
{
	return ((w & every_byte(0x80)) | zero_bytes(w ^ every_byte('\\'))) == 0;
}

// The bits of the first n bytes of a word loaded from memory, n < 8.
constexpr std::uint64_t first_bytes(std::size_t n)
{
	if constexpr (std::endian::native == std::endian::little)
		return (std::uint64_t{1} << (8 * n)) - 1;
	else
		return ~(~std::uint64_t{0} >> (8 * n));
}

} // namespace recordio
