/*
 * Cuts blocks off the end of the range and hands out their units from the back. next_end_ is where
 * the block in memory starts, and held_ counts its units still to come.
 */
#include "input/backwards.hpp"

#include <cerrno>
#include <cstring>

#include "base/io.hpp"
#include "base/messages.hpp"

namespace loginrec {

Backwards::Backwards(
    int fd, std::int64_t start, std::int64_t size, std::size_t unit)
    : fd_(fd), unit_(unit), start_(start), next_end_(size),
      buffer_(unit * units_per_block)
{}

const char *Backwards::previous(const std::string &what)
{
	if (held_ == 0 && !refill(what))
		return nullptr;
	held_--;
	// Points into buffer_, so it holds only until a later call refills the block.
	return buffer_.data() + held_ * unit_;
}

bool Backwards::refill(const std::string &what)
{
	if (next_end_ <= start_)
		return false;
	auto block = static_cast<std::int64_t>(buffer_.size());
	std::int64_t start =
	    next_end_ - start_ > block ? next_end_ - block : start_;
	auto size = static_cast<std::size_t>(next_end_ - start);
	// A failed read_at that leaves errno at 0 means a short file.
	if (!read_at(fd_, buffer_.data(), size, start))
		throw Failure(Outcome::file_error,
		    what +
		        (errno == 0 ? ": the file shrank while it was read"
		                    : ": read error: " +
		                    std::string(std::strerror(errno))));
	held_ = size / unit_;
	next_end_ = start;
	return true;
}

} // namespace loginrec
