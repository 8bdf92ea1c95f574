// A file read from its end: its units, last first, in large blocks, so
// that the newest records come first and memory stays one block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace loginrec {

class Backwards {
public:
	// The bytes of fd from start to size, in units of unit bytes.
	Backwards(
	    int fd, std::int64_t start, std::int64_t size, std::size_t unit);

	// The unit before the one handed out last; null at the start.
	// Throws a file_error Failure, naming the file as what, when a read
	// fails or finds the file shorter than size.
	const char *previous(const std::string &what);
	// Where the unit handed out last starts; the units before it are
	// still to come.
	std::int64_t position() const
	{
		return next_end_ + static_cast<std::int64_t>(held_ * unit_);
	}

private:
	static constexpr std::size_t units_per_block = 1638;

	bool refill(const std::string &what);

	int fd_;
	std::size_t unit_;
	std::int64_t start_;
	std::int64_t next_end_;
	std::vector<char> buffer_;
	std::size_t held_ = 0;
};

} // namespace loginrec
