/*
 * Retries interrupted reads and writes, and gathers output in a buffer that drain empties through
 * write_all. A failed write is kept in error_ and shows only when the caller asks, so finish has
 * to be called before the Output goes away: no destructor writes what is left.
 */
#include "base/io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include <unistd.h>

namespace loginrec {
namespace {

bool standard_input_closed = false;

template <typename Call> ssize_t retried(Call call)
{
	ssize_t n = 0;
	do
		n = call();
	while (n < 0 && errno == EINTR);
	return n;
}

} // namespace

bool write_all(int fd, std::string_view bytes)
{
	while (!bytes.empty()) {
		ssize_t n = retried(
		    [&] { return ::write(fd, bytes.data(), bytes.size()); });
		if (n < 0)
			return false;
		bytes.remove_prefix(static_cast<std::size_t>(n));
	}
	return true;
}

ssize_t read_some(int fd, char *into, std::size_t size)
{
	return retried([&] { return ::read(fd, into, size); });
}

bool read_at(int fd, char *into, std::size_t size, std::int64_t offset)
{
	while (size > 0) {
		ssize_t got = retried([&] {
			return ::pread(
			    fd, into, size, static_cast<off_t>(offset));
		});
		if (got <= 0) {
			// errno 0 marks a file that ended early, as pread sets none there.
			if (got == 0)
				errno = 0;
			return false;
		}
		into += got;
		size -= static_cast<std::size_t>(got);
		offset += got;
	}
	return true;
}

void hold_closed_standard_descriptors()
{
	standard_input_closed = false;
	for (int fd = 0; fd <= 2; fd++)
		if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
			standard_input_closed |= fd == STDIN_FILENO;
			int held = ::open("/dev/null", O_RDONLY);
			if (held >= 0 && held != fd) {
				::dup2(held, fd);
				::close(held);
			}
		}
}

bool standard_input_was_closed()
{
	return standard_input_closed;
}

Descriptor::~Descriptor()
{
	// Also passes over -1, the result of a failed open.
	if (fd_ > STDERR_FILENO)
		::close(fd_);
}

Output::Output(int fd) : fd_(fd), buffer_(new char[capacity]) {}

void Output::append(std::string_view bytes)
{
	while (!bytes.empty()) {
		// room grants at most one block, so 150000 bytes go in as 65536, 65536 and 18928.
		std::size_t part = std::min(bytes.size(), block_size);
		char *at = room(part);
		std::memcpy(at, bytes.data(), part);
		wrote(at + part);
		bytes.remove_prefix(part);
	}
}

void Output::drain()
{
	if (error_ == 0 && !write_all(fd_, {buffer_.get(), used_}))
		error_ = errno != 0 ? errno : EIO;
	// Reset even after a failure, when the bytes are dropped, so that room still finds space.
	used_ = 0;
}

bool Output::finish()
{
	drain();
	return error_ == 0;
}

} // namespace loginrec
