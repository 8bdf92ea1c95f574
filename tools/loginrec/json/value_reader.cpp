#include "json/value_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "recordio/byte_tests.hpp"

namespace loginrec {
namespace {

// The newlines in text, counted in blocks whose counts fit a byte, so
// that the count runs on many bytes at once.
std::size_t newlines_in(std::string_view text)
{
	std::size_t newlines = 0;
	while (!text.empty()) {
		std::string_view block = text.substr(0, 255);
		newlines += std::accumulate(block.begin(), block.end(),
		    static_cast<unsigned char>(0), [](unsigned char n, char c) {
			    return static_cast<unsigned char>(n + (c == '\n'));
		    });
		text.remove_prefix(block.size());
	}
	return newlines;
}

} // namespace

ValueReader::ValueReader(int fd)
    : fd_(fd), buffer_(held_most + 1 + held_padding)
{}

// Keeps what is not yet done with at the front, then reads more; false
// at the end of the input.
bool ValueReader::fill()
{
	if (at_end_)
		return false;
	count_lines_before(begin_);
	std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
	    buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
	    buffer_.begin());
	end_ -= begin_;
	high_ -= std::min(high_, begin_);
	plain_ -= std::min(plain_, begin_);
	begin_ = 0;

	ssize_t got = read_some(fd_, buffer_.data() + end_, held_most - end_);
	if (got < 0)
		fail_system("read error", errno);
	reads_++;
	at_end_ = got == 0;
	end_ += static_cast<std::size_t>(got);
	buffer_[end_] = '\0';
	return got > 0;
}

// Moves the lines that end before buffer_[at] into what came before
// buffer_[0], which is to be buffer_[at].
void ValueReader::count_lines_before(std::size_t at)
{
	auto kept = std::lower_bound(newlines_.begin(), newlines_.end(), at);
	auto lines = static_cast<std::size_t>(kept - newlines_.begin());
	std::size_t last = lines == 0 ? std::string_view::npos : *(kept - 1);
	if (at > indexed_) {
		std::string_view rest(buffer_.data() + indexed_, at - indexed_);
		lines += newlines_in(rest);
		if (std::size_t n = rest.rfind('\n'); n != rest.npos)
			last = indexed_ + n;
	}
	column_of_first_ =
	    last == std::string_view::npos ? column_of_first_ + at : at - last;
	lines_before_ += lines;
	newlines_.erase(newlines_.begin(), kept);
	std::transform(newlines_.begin(), newlines_.end(), newlines_.begin(),
	    [at](std::size_t n) { return n - at; });
	indexed_ = std::max(indexed_, at) - at;
}

// Indexes the newlines of all that is held, before a parser changes it.
void ValueReader::index_newlines()
{
	const char *at = buffer_.data() + indexed_;
	const char *end = buffer_.data() + end_;
	while ((at = static_cast<const char *>(std::memchr(
	            at, '\n', static_cast<std::size_t>(end - at)))) != nullptr)
		newlines_.push_back(
		    static_cast<std::size_t>(at++ - buffer_.data()));
	indexed_ = end_;
}

std::span<char> ValueReader::held_to_change()
{
	index_newlines();
	return {buffer_.data() + begin_, end_ - begin_};
}

bool ValueReader::next_value()
{
	for (;;) {
		while (begin_ < end_ && json_space(buffer_[begin_]))
			begin_++;
		if (end_ - begin_ >= longest_value ||
		    (begin_ < end_ && at_end_))
			return true;
		if (!fill())
			return begin_ < end_;
	}
}

// Where the bytes held from begin_ on that pass test end, at starts
// past begin_ where those before it passed: so that each byte is looked
// at once, a word at a time, however long the values are.
template <typename Test>
std::size_t ValueReader::passed(std::size_t at, Test test) const
{
	at = std::max(at, begin_);
	for (std::uint64_t word = 0; at + sizeof word <= end_;
	     at += sizeof word) {
		std::memcpy(&word, buffer_.data() + at, sizeof word);
		if (!test(word))
			break;
	}
	while (at < end_ && test(buffer_[at]))
		at++;
	return at;
}

bool ValueReader::held_ascii()
{
	high_ = passed(high_, [](auto b) { return recordio::ascii(b); });
	return high_ == end_;
}

std::size_t ValueReader::plain_length()
{
	plain_ = passed(
	    plain_, [](auto b) { return recordio::ascii_but_backslash(b); });
	return plain_ - begin_;
}

TextPosition ValueReader::position_of(std::size_t offset)
{
	index_newlines();
	std::size_t at = begin_ + offset;
	auto before = std::lower_bound(newlines_.begin(), newlines_.end(), at);
	auto lines = static_cast<std::size_t>(before - newlines_.begin());
	return {1 + lines_before_ + lines,
	    lines == 0 ? column_of_first_ + at : at - *(before - 1)};
}

} // namespace loginrec
