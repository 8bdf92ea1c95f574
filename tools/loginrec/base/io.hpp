// The tool's reads and writes on descriptors: every call retried when a
// signal interrupts it, every output gathered into large blocks.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace loginrec {

// Writes all of bytes to fd, retrying short writes; false with errno set
// on failure.
bool write_all(int fd, std::string_view bytes);
// read(2), retried when a signal interrupts it.
ssize_t read_some(int fd, char *into, std::size_t size);
// Exactly size bytes at offset; false with errno set on failure, or
// with errno 0 when the file ends first.
bool read_at(int fd, char *into, std::size_t size, std::int64_t offset);

// Holds each standard descriptor the tool was started without with a
// read-only /dev/null, so that no file the tool opens takes its number;
// writing to it then fails, and is reported.  Remembers whether standard
// input was one of them.
void hold_closed_standard_descriptors();

// Whether the tool was started with its standard input closed.
bool standard_input_was_closed();

// Copies text to out, for lines built in an Output's room; returns its end.
inline char *put(char *out, std::string_view text)
{
	return std::copy(text.begin(), text.end(), out);
}

// Writes the decimal digits of n; out has room for any 64-bit number.
template <typename Number> char *put_number(char *out, Number n)
{
	return std::to_chars(out, out + 24, n).ptr;
}

// A descriptor the tool opened, closed when it goes out of scope; a
// standard descriptor is left open.
class Descriptor {
public:
	explicit Descriptor(int fd) : fd_(fd) {}
	Descriptor(const Descriptor &) = delete;
	Descriptor &operator=(const Descriptor &) = delete;
	~Descriptor();
	int get() const { return fd_; }

private:
	int fd_;
};

// Output gathered in one buffer and written to a descriptor in large
// blocks.  The first failed write is remembered; later output is
// dropped and finish() reports it.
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
		if (used_ >= block_size)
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
	static constexpr std::size_t block_size = std::size_t{64} * 1024;
	static constexpr std::size_t capacity = 2 * block_size;

	void drain();

	int fd_;
	int error_ = 0;
	std::unique_ptr<char[]> buffer_;
	std::size_t used_ = 0;
};

} // namespace loginrec
