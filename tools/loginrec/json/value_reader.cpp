#include "json/value_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/failure.hpp"
#include "base/file.hpp"

namespace loginrec {
namespace {

bool space(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Room for two values at the longest, and the zero after them.
ValueReader::ValueReader(int fd) : fd_(fd), buffer_(2 * longest_value + 1) {}

// Keeps what is not yet done with at the front, then reads more; false
// at the end of the input.
bool ValueReader::fill()
{
	if (at_end_)
		return false;
	auto kept =
	    std::lower_bound(newlines_.begin(), newlines_.end(), begin_);
	column_of_first_ = kept == newlines_.begin() ? column_of_first_ + begin_
	                                             : begin_ - *(kept - 1);
	lines_before_ += static_cast<std::size_t>(kept - newlines_.begin());
	newlines_.erase(newlines_.begin(), kept);
	std::transform(newlines_.begin(), newlines_.end(), newlines_.begin(),
	    [this](std::size_t n) { return n - begin_; });
	std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
	    buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
	    buffer_.begin());
	end_ -= begin_;
	high_ -= std::min(high_, begin_);
	begin_ = 0;

	ssize_t got =
	    read_some(fd_, buffer_.data() + end_, buffer_.size() - 1 - end_);
	if (got < 0)
		fail_system("read error", errno);
	at_end_ = got == 0;
	const char *at = buffer_.data() + end_;
	end_ += static_cast<std::size_t>(got);
	const char *end = buffer_.data() + end_;
	while ((at = static_cast<const char *>(std::memchr(
	            at, '\n', static_cast<std::size_t>(end - at)))) != nullptr)
		newlines_.push_back(
		    static_cast<std::size_t>(at++ - buffer_.data()));
	buffer_[end_] = '\0';
	return got > 0;
}

bool ValueReader::next_value()
{
	for (;;) {
		while (begin_ < end_ && space(buffer_[begin_]))
			begin_++;
		if (end_ - begin_ >= longest_value ||
		    (begin_ < end_ && at_end_))
			return true;
		if (!fill())
			return begin_ < end_;
	}
}

bool ValueReader::held_ascii()
{
	constexpr std::uint64_t high_bits = 0x8080808080808080u;
	high_ = std::max(high_, begin_);
	for (std::uint64_t word = 0; high_ + sizeof word <= end_;
	     high_ += sizeof word) {
		std::memcpy(&word, buffer_.data() + high_, sizeof word);
		if ((word & high_bits) != 0)
			break;
	}
	while (
	    high_ < end_ && static_cast<unsigned char>(buffer_[high_]) < 0x80)
		high_++;
	return high_ == end_;
}

TextPosition ValueReader::position_of(std::size_t offset) const
{
	std::size_t at = begin_ + offset;
	auto before = std::lower_bound(newlines_.begin(), newlines_.end(), at);
	auto lines = static_cast<std::size_t>(before - newlines_.begin());
	return {1 + lines_before_ + lines,
	    lines == 0 ? column_of_first_ + at : at - *(before - 1)};
}

} // namespace loginrec
