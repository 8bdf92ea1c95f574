/*
 * Fills one block buffer at a time and hands out pointers into it, good only until the next
 * refill. The forward reader takes what a stream gives and carries a split record over; the
 * backward reader works by offset, lowering next_end_ block by block. Forward errors are kept for
 * the caller to ask for, backward ones are thrown by read_block.
 */
#include "input/blocks.hpp"

#include <cerrno>
#include <cstring>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "input/source.hpp"

namespace loginrec {

void read_block(int fd, char *into, std::size_t size, std::int64_t offset,
    const std::string &what)
{
	if (!read_at(fd, into, size, offset))
		fail_file(what,
		    errno == 0
		        ? "the file shrank while it was read"
		        : "read error: " + std::string(std::strerror(errno)));
}

RecordsForward::RecordsForward(int fd) : fd_(fd), buffer_(block_bytes)
{
	if (!await_writer(fd_))
		error_ = errno;
}

const char *RecordsForward::next()
{
	constexpr std::size_t record = recordio::layout::record_size;
	if (held_ - at_ < record && !fill())
		return nullptr;
	const char *r = buffer_.data() + at_;
	at_ += record;
	return r;
}

// Keeps the partial record at the end of the block and reads more after
// it; false at the end of the file or on an error.
bool RecordsForward::fill()
{
	std::size_t part = held_ - at_;
	// The ranges may overlap, hence memmove. The part is shorter than a record, so there is room
	// after it to read into.
	std::memmove(buffer_.data(), buffer_.data() + at_, part);
	held_ = part;
	at_ = 0;
	while (held_ < recordio::layout::record_size) {
		ssize_t got = read_some(
		    fd_, buffer_.data() + held_, buffer_.size() - held_);
		if (got > 0) {
			held_ += static_cast<std::size_t>(got);
			continue;
		}
		// A FIFO left without waiting by its opener.
		if (got < 0 && errno == EAGAIN &&
		    (error_ = wait_for_input(fd_)) == 0)
			continue;
		// An error already set, by the constructor or by a failed wait, is kept.
		if (got < 0 && error_ == 0)
			error_ = errno;
		return false;
	}
	return true;
}

RecordsBackward::RecordsBackward(int fd, std::int64_t start, std::int64_t size,
    std::size_t unit, bool zero_units_wanted)
    : fd_(fd), unit_(unit), start_(start), next_end_(size),
      skip_holes_(!zero_units_wanted && has_holes(fd, start, size)),
      buffer_(unit * records_per_block)
{}

const char *RecordsBackward::previous(const std::string &what)
{
	if (held_ == 0 && !refill(what))
		return nullptr;
	held_--;
	return buffer_.data() + held_ * unit_;
}

bool RecordsBackward::refill(const std::string &what)
{
	if (skip_holes_ && next_end_ > start_) {
		auto unit = static_cast<std::int64_t>(unit_);
		std::int64_t empty = data_end_before(fd_, start_, next_end_);
		// Rounds up to a whole unit, so that one only partly in data is still read: with 40-byte
		// units from 0 and data ending at 4096, the end becomes 4120.
		next_end_ = std::min(next_end_,
		    start_ + (empty - start_ + unit - 1) / unit * unit);
	}
	// Tested after the step over a hole, since that may itself reach start_.
	if (next_end_ <= start_)
		return false;
	auto block = static_cast<std::int64_t>(buffer_.size());
	std::int64_t start =
	    next_end_ - start_ > block ? next_end_ - block : start_;
	auto size = static_cast<std::size_t>(next_end_ - start);
	read_block(fd_, buffer_.data(), size, start, what);
	held_ = size / unit_;
	next_end_ = start;
	return true;
}

} // namespace loginrec
