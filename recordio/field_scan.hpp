// One look at a character field, a word at a time: where its text ends
// and what kinds of byte it holds, all that the tool needs to know
// whether the field can be shown, checked or written as it is.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "recordio/byte_tests.hpp"
#include "recordio/layout.hpp"

namespace recordio {

struct FieldScan {
	std::string_view text; // the bytes before the first zero, or all
	bool printable;        // every byte of text is printable ASCII
	bool backslash;        // text holds a backslash
	bool quote;            // text holds a double quote
	bool zeros_after;      // every byte after text is zero
};

namespace scan_detail {

constexpr std::uint64_t top_bits = every_byte(0x80);
constexpr std::uint64_t low_bits = every_byte(0x7f);

// The top bit of each byte of w that is not printable ASCII.  Each byte
// is judged apart: no carry crosses from one to the next.
constexpr std::uint64_t unprintable_bytes(std::uint64_t w)
{
	std::uint64_t at_least_space =
	    ((w & low_bits) + every_byte(0x60)) & top_bits;
	std::uint64_t delete_char =
	    ((w & low_bits) + every_byte(0x01)) & top_bits;
	return (~at_least_space & ~w & top_bits) | (w & top_bits) | delete_char;
}

constexpr std::uint64_t bytes_equal_to(std::uint64_t w, unsigned char c)
{
	return zero_bytes(w ^ every_byte(c));
}

// The index of the first byte whose top bit is set in marks, not 0.
constexpr std::size_t first_marked(std::uint64_t marks)
{
	int bit = std::endian::native == std::endian::little
	    ? std::countr_zero(marks)
	    : std::countl_zero(marks);
	return static_cast<std::size_t>(bit) / 8;
}

} // namespace scan_detail

// Every character field is a whole number of words: each is looked at
// in one or two.
static_assert(std::all_of(layout::text_fields.begin(),
    layout::text_fields.end(), [](const layout::Field &f) {
	    return f.width % sizeof(std::uint64_t) == 0;
    }));

// Where the text of a field ends: at its first zero byte, or at its
// width, found a word at a time.  field is one of layout::text_fields.
inline std::size_t text_length(const char *record, const layout::Field &field)
{
	const char *start = record + field.offset;
	for (std::size_t at = 0; at < field.width;
	     at += sizeof(std::uint64_t)) {
		std::uint64_t w = 0;
		std::memcpy(&w, start + at, sizeof w);
		if (std::uint64_t zeros = zero_bytes(w))
			return at + scan_detail::first_marked(zeros);
	}
	return field.width;
}

// The bytes of a field's text, up to its first zero, zero-padded, as
// the two words that hold a field of up to 16 bytes: two fields' words
// are equal when their texts are.  field is one of layout::text_fields.
static_assert(std::all_of(layout::text_fields.begin(),
    layout::text_fields.end(), [](const layout::Field &f) {
	    return f.width <= 2 * sizeof(std::uint64_t);
    }));

inline std::array<std::uint64_t, 2> text_words(
    const char *record, const layout::Field &field)
{
	constexpr std::size_t word = sizeof(std::uint64_t);
	const char *start = record + field.offset;
	std::array<std::uint64_t, 2> words{};
	std::memcpy(&words[0], start, word);
	if (field.width > word)
		std::memcpy(&words[1], start + word, word);
	std::size_t length = text_length(record, field);
	if (length < word) {
		words[0] &= first_bytes(length);
		words[1] = 0;
	} else if (length < 2 * word) {
		words[1] &= first_bytes(length - word);
	}
	return words;
}

// field is one of layout::text_fields.
inline FieldScan scan_field(const char *record, const layout::Field &field)
{
	using namespace scan_detail;
	const char *start = record + field.offset;
	std::uint64_t unprintable = 0, backslash = 0, quote = 0, after = 0;
	std::size_t length = field.width;
	for (std::size_t at = 0; at < field.width;
	     at += sizeof(std::uint64_t)) {
		std::uint64_t w = 0;
		std::memcpy(&w, start + at, sizeof w);
		std::uint64_t text = ~std::uint64_t{0};
		if (length != field.width) {
			after |= w;
			continue;
		}
		if (std::uint64_t zeros = zero_bytes(w)) {
			std::size_t n = first_marked(zeros);
			length = at + n;
			text = first_bytes(n);
			after |= w & ~text;
		}
		unprintable |= unprintable_bytes(w) & text;
		backslash |= bytes_equal_to(w, '\\') & text;
		quote |= bytes_equal_to(w, '"') & text;
	}
	return {{start, length}, unprintable == 0, backslash != 0, quote != 0,
	    after == 0};
}

} // namespace recordio
