// Records read in blocks, forward from a stream as the reader would read
// them, forward or backward from the end of a regular file, so that the
// newest come first; in each, memory is one block.  A regular file's
// holes (holes.hpp) are stepped over, not read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/output.hpp"
#include "input/holes.hpp"
#include "recordio/layout.hpp"

namespace loginrec {

// The block: whole records, as many as the tool's I/O block holds.
inline constexpr std::size_t records_per_block =
    io_block_size / recordio::layout::record_size;
inline constexpr std::size_t block_bytes =
    records_per_block * recordio::layout::record_size;

// Exactly size bytes of fd at offset; throws a file failure, naming the
// file as what, when the read fails or finds the file shorter.
void read_block(int fd, char *into, std::size_t size, std::int64_t offset,
    const std::string &what);

// Hands the whole records of a regular file, from start to end, to
// record(bytes) in order, a block read at a time, and each run of them
// that lies wholly in a hole to free_slots(count) instead, unread: those
// are records of zero bytes, free slots.  Stops when either returns
// false.  Throws a file failure naming the file as what when a read
// fails or finds the file shorter.
template <typename Record, typename FreeSlots>
void walk_records(int fd, std::int64_t start, std::int64_t end,
    const std::string &what, Record record, FreeSlots free_slots)
{
	constexpr std::int64_t size = recordio::layout::record_bytes;
	end = start + (end - start) / size * size;
	std::vector<char> block(block_bytes);
	std::int64_t at = start, data_end = start;
	while (at < end) {
		if (at >= data_end) {
			std::int64_t data = data_from(fd, at, end);
			std::int64_t holding = at + (data - at) / size * size;
			if (holding > at && !free_slots((holding - at) / size))
				return;
			at = holding;
			std::int64_t hole = hole_from(fd, data, end);
			data_end = std::min(
			    end, at + (hole - at + size - 1) / size * size);
			if (at >= end)
				return;
		}
		auto n = static_cast<std::size_t>(std::min<std::int64_t>(
		    data_end - at, static_cast<std::int64_t>(block.size())));
		read_block(fd, block.data(), n, at, what);
		for (std::size_t r = 0; r < n;
		     r += recordio::layout::record_size)
			if (!record(
			        static_cast<const char *>(block.data() + r)))
				return;
		at += static_cast<std::int64_t>(n);
	}
}

// The records of an open file, read through its descriptor: whole
// records until the end.  A FIFO with no writer yet is waited for, as
// opening it would be.
class RecordsForward {
public:
	explicit RecordsForward(int fd);
	// The next whole record; null at the end, or on a read error, with
	// error() set.
	const char *next();
	int error() const { return error_; }
	// How many bytes at the end made no whole record.
	std::size_t left_over() const { return held_ - at_; }

private:
	bool fill();

	int fd_;
	int error_ = 0;
	std::vector<char> buffer_;
	std::size_t held_ = 0, at_ = 0;
};

// A regular file read from its end: its units, last first, a block of
// them at a time.  Where it has holes, the units that lie wholly in one
// are stepped over unless the zero units are wanted: those are handed
// out only as the blocks read around holes hold them.
class RecordsBackward {
public:
	// The bytes of fd from start to size, in units of unit bytes, the
	// records by default.
	RecordsBackward(int fd, std::int64_t start, std::int64_t size,
	    std::size_t unit = recordio::layout::record_size,
	    bool zero_units_wanted = true);

	// The unit before the one handed out last; null at the start.
	// Throws a file failure, naming the file as what, when a read fails
	// or finds the file shorter than size.
	const char *previous(const std::string &what);
	// Where the unit handed out last starts; the units before it are
	// still to come.
	std::int64_t position() const
	{
		return next_end_ + static_cast<std::int64_t>(held_ * unit_);
	}

private:
	bool refill(const std::string &what);

	int fd_;
	std::size_t unit_;
	std::int64_t start_;
	std::int64_t next_end_;
	bool skip_holes_;
	std::vector<char> buffer_;
	std::size_t held_ = 0;
};

} // namespace loginrec
