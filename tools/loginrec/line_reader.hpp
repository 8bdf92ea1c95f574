// The lines of an input, read in large blocks and handed out in place.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace loginrec {

// No valid record line comes near this; a longer one is refused before
// it is held whole.
inline constexpr std::size_t longest_line = std::size_t{64} * 1024;

class LineReader {
public:
	explicit LineReader(int fd);

	// The next line, its newline replaced by a zero byte so that it can
	// be parsed in place; empty at the end of the input.  Throws a
	// bad_input Failure for a line over longest_line, a file_error one
	// when the read fails.
	std::optional<std::span<char>> next();

	// The number of the line last handed out, counting from 1.
	std::size_t number() const { return number_; }

private:
	std::span<char> counted(std::span<char> line);
	void fill();

	int fd_;
	std::vector<char> buffer_;
	std::size_t begin_ = 0, end_ = 0, number_ = 0;
	bool at_end_ = false;
};

} // namespace loginrec
