// Output gathered in large blocks before it is written, and the lines
// built in its room.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <string_view>

namespace loginrec {

// The tool reads and writes in blocks of this size.
inline constexpr std::size_t io_block_size = std::size_t{64} * 1024;

// Copies text to out, for lines built in an Output's room; returns its end.
inline char *put(char *out, std::string_view text)
{
	return std::copy(text.begin(), text.end(), out);
}

// Copies a string literal, its terminating zero left out, in a copy of
// a size known where it is compiled.
template <std::size_t n> char *put_literal(char *out, const char (&text)[n])
{
	return std::copy_n(text, n - 1, out);
}

// The digits of a 64-bit number at most, its sign among them.
inline constexpr std::size_t longest_number = 20;

// Writes the decimal digits of n; out has room for any 64-bit number.
template <typename Number> char *put_number(char *out, Number n)
{
	return std::to_chars(out, out + longest_number, n).ptr;
}

// Output gathered in one buffer and written to a descriptor in blocks.
// The first failed write is remembered; later output is dropped and
// finish() reports it.
class Output {
public:
	explicit Output(int fd);
	Output(const Output &) = delete;
	Output &operator=(const Output &) = delete;

	// Room for at least n more bytes, n at most one block; report what
	// was written there with wrote().
	char *room(std::size_t n)
	{
		if (capacity - used_ < n)
			drain();
		return buffer_.get() + used_;
	}
	void wrote(const char *end)
	{
		used_ = static_cast<std::size_t>(end - buffer_.get());
		if (used_ >= io_block_size)
			drain();
	}

	void append(std::string_view bytes);

	template <typename... Args>
	void print(fmt::format_string<Args...> format, Args &&...args)
	{
		append(fmt::format(format, std::forward<Args>(args)...));
	}

	// Writes what is left; false, with the write's errno in error(), if
	// any write failed.
	bool finish();
	bool failed() const { return error_ != 0; }
	int error() const { return error_; }

private:
	static constexpr std::size_t capacity = 2 * io_block_size;

	void drain();

	int fd_;
	int error_ = 0;
	std::unique_ptr<char[]> buffer_;
	std::size_t used_ = 0;
};

// Writes what is left of out, the standard output: a failure of any of
// its writes is the command's.
void finish_standard_output(Output &out);

} // namespace loginrec
