// Descriptors the tool opens, and the calls made on them, each retried
// here, once, when a signal interrupts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace loginrec {

// A descriptor the tool owns: closed once, when its owner is done with
// it, and moved, never copied.  A standard descriptor (0 to 2) is held
// and never closed.
class FileDescriptor {
public:
	FileDescriptor() = default;
	explicit FileDescriptor(int fd) : fd_(fd) {}
	FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.release())
	{}
	FileDescriptor &operator=(FileDescriptor &&other) noexcept;
	FileDescriptor(const FileDescriptor &) = delete;
	FileDescriptor &operator=(const FileDescriptor &) = delete;
	~FileDescriptor() { reset(); }

	int get() const { return fd_; }
	bool is_open() const { return fd_ >= 0; }
	// Closes what is held, if anything, and holds fd; false, with errno
	// set, when that close failed.
	bool reset(int fd = -1);
	int release();

private:
	int fd_ = -1;
};

// Opens the file an O_PATH descriptor holds, with flags, through the
// name /proc gives an open file, so that no name is looked up twice; -1
// with errno set, ENOENT where /proc is not mounted.
int reopen(int place, int flags);
// That name: "/proc/self/fd/N".
std::string proc_name(int fd);

// A file of the tool's own, readable and writable by it alone, in
// $TMPDIR (else /tmp) and with no name there, so that nothing is left
// behind whatever stops the tool.  Throws a file failure naming the
// directory.
FileDescriptor open_temporary_file();
// That directory.
std::string temporary_directory();

// splice(2) of up to most bytes from the pipe from to the file to, at
// their offsets, retried when a signal interrupts it.
ssize_t splice_some(int from, int to, std::size_t most);
// read(2), retried when a signal interrupts it.
ssize_t read_some(int fd, char *into, std::size_t size);
// pread(2), retried when a signal interrupts it.
ssize_t pread_some(int fd, char *into, std::size_t size, std::int64_t offset);
// Exactly size bytes at offset; false with errno set on failure, or
// with errno 0 when the file ends first.
bool read_at(int fd, char *into, std::size_t size, std::int64_t offset);
// Writes all of bytes, retrying short writes; false with errno set.
bool write_all(int fd, std::string_view bytes);
// Waits until fd has input or its writers are gone: 0, or the error.
int wait_for_input(int fd);

// Holds each standard descriptor the tool was started without with a
// read-only /dev/null, so that no file the tool opens takes its number;
// writing to it then fails, and is reported.  Remembers whether standard
// input was one of them.
void hold_closed_standard_descriptors();
bool standard_input_was_closed();

} // namespace loginrec
