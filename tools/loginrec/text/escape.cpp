/*
 * Turns raw bytes into printable ASCII with \xHH escapes, for plain text, table cells, JSON
 * strings and CSV cells, and reads the plain form back. The put_ functions write into the caller's
 * buffer, which must already have room for the worst case, and return the end of what they wrote.
 * Plain bytes are first copied a word at a time; from the first word that fails, the work goes on
 * byte by byte.
 */
#include "text/escape.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "recordio/byte_tests.hpp"

namespace loginrec {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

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

using recordio::every_byte;
using recordio::zero_bytes;

// Whether shown_plain() holds for every byte of w.
constexpr bool plain_word(std::uint64_t w)
{
	constexpr std::uint64_t high = every_byte(0x80),
	                        low7 = every_byte(0x7f);
	// Adding 0x60 to a byte's low seven bits sets its high bit from 0x20 up: 0x1f gives 0x7f, so
	// it counts as control, and 0x20 gives 0x80. The largest sum, 0x7f + 0x60 = 0xdf, still fits
	// in a byte, so no carry reaches its neighbour.
	std::uint64_t control = ~((w & low7) + every_byte(0x60)) & high;
	return ((w & high) | control | zero_bytes(w ^ every_byte(0x7f)) |
	           zero_bytes(w ^ every_byte('\\'))) == 0;
}

// Copies bytes eight at a time while every byte of the word passes
// copies_as_is, and drops them from bytes; the rest is left for the
// caller to escape one byte at a time.
template <typename WordTest>
char *copy_plain_words(
    char *out, std::string_view &bytes, WordTest copies_as_is)
{
	while (bytes.size() >= sizeof(std::uint64_t)) {
		std::uint64_t word = 0;
		std::memcpy(&word, bytes.data(), sizeof word);
		if (!copies_as_is(word))
			break;
		std::memcpy(out, &word, sizeof word);
		out += sizeof word;
		bytes.remove_prefix(sizeof word);
	}
	return out;
}

} // namespace

bool shown_plain(unsigned char c)
{
	return recordio::printable(static_cast<char>(c)) && c != '\\';
}

char *put_escaped(char *out, std::string_view bytes)
{
	out = copy_plain_words(out, bytes, plain_word);
	for (char ch : bytes) {
		auto c = static_cast<unsigned char>(ch);
		if (shown_plain(c))
			*out++ = ch;
		else
			out = put_hex_escape(out, c, "\\");
	}
	return out;
}

char *put_cell_escaped(char *out, std::string_view bytes)
{
	std::size_t first = bytes.find_first_not_of(' ');
	if (first == std::string_view::npos)
		first = bytes.size();
	// For a cell of only spaces npos + 1 wraps to 0, and raising end to first keeps them from
	// being written twice: two spaces give first 2 and end 2, so the first loop writes both and
	// the last none.
	std::size_t end = bytes.find_last_not_of(' ') + 1;
	if (end < first)
		end = first;
	for (std::size_t i = 0; i < first; i++)
		out = put_hex_escape(out, ' ', "\\");
	out = put_escaped(out, bytes.substr(first, end - first));
	for (std::size_t i = end; i < bytes.size(); i++)
		out = put_hex_escape(out, ' ', "\\");
	return out;
}

namespace {

// The escaped bytes inside a string's quotes: each escape's backslash
// written as backslash_text, and quote_escape before each double quote,
// as JSON (\\x1b, \") and CSV (\x1b, "") write them.
char *put_escaped_quoting(char *out, std::string_view bytes,
    std::string_view backslash_text, char quote_escape)
{
	out = copy_plain_words(out, bytes, [](std::uint64_t word) {
		return plain_word(word) &&
		    zero_bytes(word ^ every_byte('"')) == 0;
	});
	for (char ch : bytes) {
		auto c = static_cast<unsigned char>(ch);
		if (!shown_plain(c)) {
			out = put_hex_escape(out, c, backslash_text);
			continue;
		}
		if (c == '"')
			*out++ = quote_escape;
		*out++ = ch;
	}
	return out;
}

} // namespace

char *put_json_escaped(char *out, std::string_view bytes)
{
	return put_escaped_quoting(out, bytes, "\\\\", '\\');
}

char *put_csv_escaped(char *out, std::string_view bytes)
{
	// Decided on the whole field, before its first byte may be taken off, as the opening quote has
	// to come before that byte's escape.
	bool quoted = bytes.find_first_of(",\"") != std::string_view::npos ||
	    (!bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' '));
	if (quoted)
		*out++ = '"';
	if (!bytes.empty() &&
	    std::string_view("=+-@").find(bytes.front()) !=
	        std::string_view::npos) {
		out = put_hex_escape(
		    out, static_cast<unsigned char>(bytes.front()), "\\");
		bytes.remove_prefix(1);
	}
	if (!quoted)
		return put_escaped(out, bytes);
	out = put_escaped_quoting(out, bytes, "\\", '"');
	*out++ = '"';
	return out;
}

void append_escaped(std::string &out, std::string_view bytes)
{
	std::size_t start = out.size();
	// Grown to the worst case, filled in place, then cut to what was written; data() is taken
	// after the resize because that may move the buffer.
	out.resize(start + escaped_size_per_byte * bytes.size());
	char *end = put_escaped(out.data() + start, bytes);
	out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string escape(std::string_view bytes)
{
	std::string out;
	append_escaped(out, bytes);
	return out;
}

bool unescape_into(std::string &out, std::string_view text)
{
	if (std::find(text.begin(), text.end(), '\\') == text.end()) {
		out.assign(text);
		return true;
	}
	// Decoding never lengthens the text, so its size is room enough. After a malformed escape out
	// keeps this size, only partly decoded, so its content means nothing when false is returned.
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
		// An escape needs three more characters: for \x4 alone, i + 3 is 3 and equals the size, so
		// it is refused before anything past the end is read.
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

} // namespace loginrec
