// The JSON values of an input, one after another, as jq prints them:
// separated by any whitespace, on one line each or over many.  Each is
// handed out in place, in large blocks read from the descriptor, and
// none is held whole beyond a bound, so no input can exhaust memory.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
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

	// The next value, followed in the buffer by a zero byte so that it
	// can be parsed in place; empty at the end of the input.  Throws a
	// bad_input Failure for a value over longest_object, a file_error one
	// when the read fails.
	std::optional<std::span<char>> next();

	// Where the value last handed out starts.
	TextPosition start() const { return start_; }
	// Where the byte at offset in that value stood in the input.
	TextPosition position_of(std::size_t offset) const;

private:
	bool fill();
	void skip_space();
	std::size_t value_end();

	int fd_;
	std::vector<char> buffer_;
	std::size_t begin_ = 0, end_ = 0;
	bool at_end_ = false;
	// The byte the last value's terminating zero replaced.
	std::optional<std::pair<std::size_t, char>> saved_;
	TextPosition here_, start_;
	std::vector<std::size_t> newlines_; // offsets in the last value
};

} // namespace loginrec
