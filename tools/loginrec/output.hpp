// Output gathered in one buffer and written to a descriptor in large
// blocks.  The first failed write is remembered; later output is
// dropped and finish() reports it.
#pragma once

#include <fmt/format.h>
#include <iterator>
#include <string>
#include <string_view>

namespace loginrec {

class Output {
public:
	explicit Output(int fd);
	Output(const Output &) = delete;
	Output &operator=(const Output &) = delete;

	// The buffer that lines are built in; end each line with done().
	std::string &text() { return buffer_; }
	void done()
	{
		if (buffer_.size() >= block_size)
			drain();
	}

	void append(std::string_view bytes)
	{
		buffer_.append(bytes);
		done();
	}

	template <typename... Args>
	void print(fmt::format_string<Args...> format, Args &&...args)
	{
		fmt::format_to(std::back_inserter(buffer_), format,
		    std::forward<Args>(args)...);
		done();
	}

	// Writes what is left; false, with the write's errno in error(), if
	// any write failed.
	bool finish();
	bool failed() const { return error_ != 0; }
	int error() const { return error_; }

private:
	static constexpr std::size_t block_size = 64 * 1024;

	void drain();

	int fd_;
	int error_ = 0;
	std::string buffer_;
};

} // namespace loginrec
