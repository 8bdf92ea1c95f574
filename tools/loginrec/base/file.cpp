#include "base/file.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "base/failure.hpp"
#include "base/temporary_space.hpp"

namespace loginrec {
namespace {

bool standard_input_closed = false;

// The one place a call is tried again when a signal interrupted it.
template <typename Call> auto retried(Call call)
{
	// Takes the call's own result type: int for poll, ssize_t for read.
	decltype(call()) n = 0;
	do
		n = call();
	while (n < 0 && errno == EINTR);
	return n;
}

} // namespace

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
	if (this != &other)
		reset(other.release());
	return *this;
}

bool FileDescriptor::reset(int fd)
{
	int old = fd_;
	// The new descriptor is in place before the old one is closed; an old value of -1 or 0 to 2
	// needs no close and counts as success.
	fd_ = fd;
	// close(2) is not retried: the descriptor is gone whatever it says.
	return old <= STDERR_FILENO || ::close(old) == 0;
}

int FileDescriptor::release()
{
	int fd = fd_;
	fd_ = -1;
	return fd;
}

std::string proc_name(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}

int reopen(int place, int flags)
{
	return ::open(proc_name(place).c_str(), flags);
}

// With O_TMPFILE where the file system has it, else made under a name
// and unlinked at once.
std::string temporary_directory()
{
	const char *dir = std::getenv("TMPDIR");
	return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// With O_TMPFILE where the file system has it, else made under a name
// and unlinked at once.
FileDescriptor open_temporary_file()
{
	std::string where = temporary_directory();
	FileDescriptor file(
	    ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
	if (!file.is_open()) {
		std::string name = where + "/loginrec-XXXXXX";
		file.reset(::mkostemp(name.data(), O_CLOEXEC));
		if (!file.is_open())
			fail_system("temporary file in " + where, errno);
		::unlink(name.c_str());
	}
	measure_temporary_space(file.get());
	return file;
}

ssize_t splice_some(int from, int to, std::size_t most)
{
	return retried([&] {
		return ::splice(
		    from, nullptr, to, nullptr, most, SPLICE_F_MOVE);
	});
}

ssize_t read_some(int fd, char *into, std::size_t size)
{
	return retried([&] { return ::read(fd, into, size); });
}

ssize_t pread_some(int fd, char *into, std::size_t size, std::int64_t offset)
{
	return retried([&] {
		return ::pread(fd, into, size, static_cast<off_t>(offset));
	});
}

bool read_at(int fd, char *into, std::size_t size, std::int64_t offset)
{
	while (size > 0) {
		ssize_t got = retried([&] {
			return ::pread(
			    fd, into, size, static_cast<off_t>(offset));
		});
		if (got <= 0) {
			// End of file leaves errno as it was, so it is cleared to tell a short file from a
			// failed read.
			if (got == 0)
				errno = 0;
			return false;
		}
		// After 60 of 100 bytes at offset 0, 40 are still wanted at offset 60.
		into += got;
		size -= static_cast<std::size_t>(got);
		offset += got;
	}
	return true;
}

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

int wait_for_input(int fd)
{
	struct pollfd p {
		fd, POLLIN, 0
	};
	int n = retried([&] { return ::poll(&p, 1, -1); });
	if (n < 0)
		return errno;
	// A hang-up counts as ready, since a read then returns what is left or end of file; POLLERR or
	// POLLNVAL alone gives EIO.
	return (p.revents & (POLLIN | POLLHUP)) != 0 ? 0 : EIO;
}

void hold_closed_standard_descriptors()
{
	standard_input_closed = false;
	for (int fd = 0; fd <= 2; fd++)
		if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
			standard_input_closed |= fd == STDIN_FILENO;
			// open takes the lowest free number and the loop climbs from 0, so held is normally fd
			// itself.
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

} // namespace loginrec
