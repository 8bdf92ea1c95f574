// The input of make: JSON values one after another, as jq prints them,
// separated by any whitespace, on one line each or over many.  The input
// is read in large blocks into one buffer; the parser reads each value
// where it lies, and asks for more when a value runs past what is held.
// No value is held beyond a bound, so no input can exhaust memory.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace loginrec {

// No record object comes near this; a longer value is refused before it
// is held whole.
inline constexpr std::size_t longest_object = std::size_t{64} * 1024;

struct TextPosition {
	std::size_t line = 1, column = 1; // from 1
};

class ObjectReader {
public:
	explicit ObjectReader(int fd);

	// Skips whitespace; false at the end of the input.
	bool next_value();
	// What is held from the start of the value on, with a zero byte
	// after it.
	std::string_view held() const
	{
		return {buffer_.data() + begin_, end_ - begin_};
	}
	// Whether held() is all ASCII, and so UTF-8.
	bool held_ascii();
	// Reads more of a value that runs past held(); false at the end of
	// the input.  Throws a bad_input Failure once the value is longer
	// than longest_object, a file_error one when the read fails.
	bool read_more();
	// Throws a bad_input Failure for a value longer than longest_object.
	void check_length(std::size_t length) const;
	// The value, of this length, is done with.
	void consume(std::size_t length);

	// Where the byte at offset in held() stands in the input.
	TextPosition position_of(std::size_t offset) const;

private:
	bool fill();

	int fd_;
	std::vector<char> buffer_;
	std::size_t begin_ = 0, end_ = 0;
	std::size_t high_ = 0; // no byte over 0x7f before this index
	bool at_end_ = false;
	TextPosition here_; // of buffer_[begin_]
};

} // namespace loginrec
