/*
 * Hands out the lines of a descriptor in place from one buffer, reading more only when it holds no
 * newline. The bytes from begin_ to end_ are read but not yet handed out; next() takes lines from
 * their front, and fill() moves the rest to the start of the buffer before it reads. A span from
 * next() therefore holds good only until the next call.
 */
#include "line_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "io.hpp"
#include "messages.hpp"

namespace loginrec {
namespace {

[[noreturn]] void too_long()
{
	fail_input("longer than " + std::to_string(longest_line) + " bytes");
}

} // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(2 * longest_line + 1) {}

std::optional<std::span<char>> LineReader::next()
{
	for (;;) {
		char *first = buffer_.data() + begin_;
		auto *newline = static_cast<char *>(
		    std::memchr(first, '\n', end_ - begin_));
		if (newline != nullptr) {
			*newline = '\0';
			auto len = static_cast<std::size_t>(newline - first);
			begin_ += len + 1;
			return counted({first, len});
		}
		// With this check, fill() runs with at most longest_line bytes held, so at least 65536 are
		// free and a result of 0 means the end, not a full buffer.
		if (end_ - begin_ > longest_line) {
			number_++;
			too_long();
		}
		if (at_end_) {
			if (begin_ == end_)
				return std::nullopt;
			std::span<char> last(first, end_ - begin_);
			first[last.size()] = '\0';
			begin_ = end_;
			return counted(last);
		}
		fill();
	}
}

std::span<char> LineReader::counted(std::span<char> line)
{
	// Counted before the length is checked, so that number() gives the refused line.
	number_++;
	if (line.size() > longest_line)
		too_long();
	return line;
}

void LineReader::fill()
{
	std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
	    buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
	    buffer_.begin());
	end_ -= begin_;
	begin_ = 0;
	// The last byte stays free for the last line's zero.
	ssize_t got =
	    read_some(fd_, buffer_.data() + end_, buffer_.size() - 1 - end_);
	if (got < 0)
		fail_system("read error", errno);
	at_end_ = got == 0;
	end_ += static_cast<std::size_t>(got);
}

} // namespace loginrec
