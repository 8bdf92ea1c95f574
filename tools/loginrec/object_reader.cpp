/*
 * Walks a stream of values through one buffer, keeping the input position of the value at its
 * front. next_value() skips to a value, held() shows it with whatever follows, read_more() extends
 * it, and consume() steps past it. begin_, end_ and high_ are indexes into the buffer, and fill()
 * shifts all three when it moves the held bytes to the front, so a view from held() does not
 * outlast a fill.
 */
#include "object_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "io.hpp"
#include "messages.hpp"

namespace loginrec {
namespace {

bool space(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void too_long()
{
	fail_input(
	    "a value longer than " + std::to_string(longest_object) + " bytes");
}

// Where text ends, counting from start.
TextPosition advanced(TextPosition start, std::string_view text)
{
	const char *first = text.data(), *end = first + text.size();
	const char *line = first;
	for (const char *at = first;
	     (at = static_cast<const char *>(std::memchr(
	          at, '\n', static_cast<std::size_t>(end - at)))) != nullptr;
	     line = ++at)
		start = {start.line + 1, 1};
	start.column += static_cast<std::size_t>(end - line);
	return start;
}

} // namespace

// Room for two values at the longest, and the zero after them.
ObjectReader::ObjectReader(int fd) : fd_(fd), buffer_(2 * longest_object + 1) {}

// Keeps what is not yet done with at the front, then reads more; false
// at the end of the input.
bool ObjectReader::fill()
{
	if (at_end_)
		return false;
	std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
	    buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
	    buffer_.begin());
	end_ -= begin_;
	// Shifted with the bytes it indexes, before begin_ is cleared: 500 with begin_ at 300 becomes
	// 200, while 100 stops at 0 instead of wrapping.
	high_ -= std::min(high_, begin_);
	begin_ = 0;
	ssize_t got =
	    read_some(fd_, buffer_.data() + end_, buffer_.size() - 1 - end_);
	if (got < 0)
		fail_system("read error", errno);
	at_end_ = got == 0;
	end_ += static_cast<std::size_t>(got);
	buffer_[end_] = '\0';
	return got > 0;
}

bool ObjectReader::next_value()
{
	for (;;) {
		std::size_t start = begin_;
		while (begin_ < end_ && space(buffer_[begin_]))
			begin_++;
		// The skipped bytes must be counted before fill() drops them from the buffer.
		here_ =
		    advanced(here_, {buffer_.data() + start, begin_ - start});
		if (begin_ < end_)
			return true;
		if (!fill())
			return false;
	}
}

bool ObjectReader::held_ascii()
{
	constexpr std::uint64_t high_bits = 0x8080808080808080u;
	// high_ is kept between calls, so bytes found to be ASCII are not tested again. It rests on
	// the first high byte until begin_ has passed it.
	high_ = std::max(high_, begin_);
	for (std::uint64_t word = 0; high_ + sizeof word <= end_;
	     high_ += sizeof word) {
		std::memcpy(&word, buffer_.data() + high_, sizeof word);
		if ((word & high_bits) != 0)
			break;
	}
	// Finishes the tail shorter than a word, or finds the exact high byte in the word that ended
	// the loop above.
	while (
	    high_ < end_ && static_cast<unsigned char>(buffer_[high_]) < 0x80)
		high_++;
	return high_ == end_;
}

bool ObjectReader::read_more()
{
	// The value is still incomplete, so holding 65536 bytes of it already proves it too long.
	if (end_ - begin_ >= longest_object)
		too_long();
	if (begin_ == 0 && end_ == buffer_.size() - 1)
		too_long();
	return fill();
}

void ObjectReader::check_length(std::size_t length) const
{
	if (length > longest_object)
		too_long();
}

void ObjectReader::consume(std::size_t length)
{
	// The position is worked out from the bytes at begin_, so it must come before begin_ moves.
	here_ = advanced(here_, {buffer_.data() + begin_, length});
	begin_ += length;
}

TextPosition ObjectReader::position_of(std::size_t offset) const
{
	return advanced(here_, {buffer_.data() + begin_, offset});
}

} // namespace loginrec
