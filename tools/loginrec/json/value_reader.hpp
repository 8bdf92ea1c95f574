// The input of make: JSON values one after another, as jq prints them,
// separated by any whitespace, on one line each or over many.  The input
// is read in large blocks into one buffer, and the parser takes each
// value where it lies, in place.  Before each value the buffer holds at
// least longest_value bytes of it, or the rest of the input, so a value
// that runs past what is held is too long; no value is held beyond that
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
	// after it; the parser may change it until consume().
	std::span<char> held()
	{
		return {buffer_.data() + begin_, end_ - begin_};
	}
	// Whether held() is all the rest of the input.
	bool held_to_the_end() const { return at_end_; }
	// Whether held() is all ASCII, and so UTF-8.
	bool held_ascii();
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
	// the input as it was read, whatever the parser changed since.
	TextPosition position_of(std::size_t offset) const;

private:
	bool fill();

	int fd_;
	std::vector<char> buffer_;
	std::size_t begin_ = 0, end_ = 0;
	std::size_t high_ = 0; // no byte over 0x7f before this index
	bool at_end_ = false;
	// The newlines of the input held, as indices into buffer_, and what
	// came before buffer_[0].
	std::vector<std::size_t> newlines_;
	std::size_t lines_before_ = 0, column_of_first_ = 1;
};

} // namespace loginrec
