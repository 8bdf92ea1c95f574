// The input of make: JSON values one after another, as jq prints them,
// separated by any whitespace, on one line each or over many.  The input
// is read in large blocks into one buffer, and the parsers take each
// value where it lies.  Before each value the buffer holds at least
// longest_value bytes of it, or the rest of the input, so a value that
// runs past what is held is too long; no value is held beyond that
// bound, so no input can exhaust memory.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace loginrec {

// No record object comes near this; a longer value is refused before it
// is held whole.
inline constexpr std::size_t longest_value = std::size_t{64} * 1024;
// The most the buffer holds: room for many values at the longest, so
// that a parser that takes many at a time starts again seldom.
inline constexpr std::size_t held_most = 8 * longest_value;
// Bytes the buffer holds readable past what it holds, for parsers that
// read a word at a time.
inline constexpr std::size_t held_padding = 64;

// The whitespace JSON allows between tokens.
inline bool json_space(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct TextPosition {
	std::size_t line = 1, column = 1; // from 1
};

class ValueReader {
public:
	explicit ValueReader(int fd);

	// Skips whitespace up to the next value; false at the end of the
	// input.  Throws a file_error Failure when a read fails.
	bool next_value();
	// What is held from the start of the value on, with a zero byte
	// and then held_padding bytes after it.  The same bytes stay where
	// they are until the next next_value() that counts as another
	// read().
	std::span<const char> held() const
	{
		return {buffer_.data() + begin_, end_ - begin_};
	}
	// held(), for a parser that changes it until consume().
	std::span<char> held_to_change();
	// How many times the buffer was filled: its bytes move only then.
	std::size_t reads() const { return reads_; }
	// Whether held() is all the rest of the input.
	bool held_to_the_end() const { return at_end_; }
	// Whether held() is all ASCII, and so UTF-8.
	bool held_ascii();
	// The length of the start of held() that is ASCII and holds no
	// backslash: where a JSON string lies within it, its text is the
	// string, as it stands.
	std::size_t plain_length();
	// Whether the value is longer than longest_value, given its length
	// as the parser found it in held(), or none when it ran past what
	// is held: all of a value that is not too long is held, so one that
	// runs past is too long, unless the input ends in it.
	bool too_long(std::optional<std::size_t> length) const
	{
		return length ? *length > longest_value
		              : !at_end_ || end_ - begin_ > longest_value;
	}
	// The value, of this length, is done with.
	void consume(std::size_t length) { begin_ += length; }

	// Where the byte at offset in held() stood in the input, counted on
	// the input as it was read, whatever a parser changed since.
	TextPosition position_of(std::size_t offset);

private:
	bool fill();
	template <typename Test>
	std::size_t passed(std::size_t at, Test test) const;
	void index_newlines();
	void count_lines_before(std::size_t at);

	int fd_;
	std::vector<char> buffer_;
	std::size_t begin_ = 0, end_ = 0;
	std::size_t high_ = 0;  // no byte over 0x7f from begin_ to here
	std::size_t plain_ = 0; // nor a backslash, up to end_ or one
	std::size_t reads_ = 0;
	bool at_end_ = false;
	// The newlines of buffer_ before indexed_, as indices into it: they
	// are looked for only when a parser is to change the bytes or a
	// position is asked for, since most inputs need neither.  And what
	// came before buffer_[0].
	std::vector<std::size_t> newlines_;
	std::size_t indexed_ = 0;
	std::size_t lines_before_ = 0, column_of_first_ = 1;
};

} // namespace loginrec
