#include "object_reader.hpp"

#include <algorithm>
#include <cerrno>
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

// Where a value that is not an object, an array or a string ends: at
// the next space or the start of another value.
bool ends_scalar(char c)
{
	return space(c) || c == '{' || c == '[' || c == '"';
}

} // namespace

ObjectReader::ObjectReader(int fd) : fd_(fd), buffer_(2 * longest_object + 2) {}

// Keeps what is not yet handed out at the front, then reads more; false
// at the end of the input.
bool ObjectReader::fill()
{
	if (at_end_)
		return false;
	std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
	    buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
	    buffer_.begin());
	end_ -= begin_;
	begin_ = 0;
	// The last byte stays free for the last value's zero.
	ssize_t got =
	    read_some(fd_, buffer_.data() + end_, buffer_.size() - 1 - end_);
	if (got < 0)
		fail_system("read error", errno);
	at_end_ = got == 0;
	end_ += static_cast<std::size_t>(got);
	return got > 0;
}

void ObjectReader::skip_space()
{
	for (;;) {
		while (begin_ < end_ && space(buffer_[begin_])) {
			if (buffer_[begin_] == '\n') {
				here_.line++;
				here_.column = 1;
			} else {
				here_.column++;
			}
			begin_++;
		}
		if (begin_ < end_ || !fill())
			return;
	}
}

// The end of the value starting at begin_, reading more as needed: its
// brackets balanced outside strings, or the input's end.
std::size_t ObjectReader::value_end()
{
	char first = buffer_[begin_];
	bool nested = first == '{' || first == '[';
	int depth = 0;
	bool in_string = false, escaped = false;
	std::size_t at = begin_;
	newlines_.clear();
	for (;;) {
		for (; at < end_; at++) {
			char c = buffer_[at];
			if (at - begin_ >= longest_object)
				fail_input("a value longer than " +
				    std::to_string(longest_object) + " bytes");
			if (c == '\n')
				newlines_.push_back(at - begin_);
			if (in_string) {
				if (escaped)
					escaped = false;
				else if (c == '\\')
					escaped = true;
				else if (c == '"') {
					in_string = false;
					if (!nested)
						return at + 1;
				}
				continue;
			}
			if (c == '"') {
				in_string = true;
				continue;
			}
			if (!nested) {
				if (at > begin_ && ends_scalar(c))
					return at;
				continue;
			}
			if (c == '{' || c == '[')
				depth++;
			else if ((c == '}' || c == ']') && --depth == 0)
				return at + 1;
		}
		std::size_t offset = at - begin_;
		if (!fill())
			return end_;
		at = begin_ + offset;
	}
}

std::optional<std::span<char>> ObjectReader::next()
{
	if (saved_) {
		buffer_[saved_->first] = saved_->second;
		saved_.reset();
	}
	skip_space();
	if (begin_ == end_)
		return std::nullopt;
	start_ = here_;
	std::size_t end = value_end();
	char *first = buffer_.data() + begin_;
	std::span<char> value(first, end - begin_);
	saved_.emplace(end, buffer_[end]);
	buffer_[end] = '\0';
	for (std::size_t i = 0; i < value.size(); i++) {
		if (value[i] == '\n') {
			here_.line++;
			here_.column = 1;
		} else {
			here_.column++;
		}
	}
	begin_ = end;
	return value;
}

TextPosition ObjectReader::position_of(std::size_t offset) const
{
	auto before =
	    std::lower_bound(newlines_.begin(), newlines_.end(), offset);
	auto lines = static_cast<std::size_t>(before - newlines_.begin());
	if (lines == 0)
		return {start_.line, start_.column + offset};
	return {start_.line + lines, offset - *(before - 1)};
}

} // namespace loginrec
