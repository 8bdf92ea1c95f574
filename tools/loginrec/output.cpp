/*
 * Copies bytes into a buffer in parts of at most block_size and writes the buffer out when
 * drained.
 */
#include "output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "recordio.hpp"

namespace loginrec {

Output::Output(int fd) : fd_(fd), buffer_(new char[capacity]) {}

void Output::append(std::string_view bytes)
{
	while (!bytes.empty()) {
		std::size_t part = std::min(bytes.size(), block_size);
		char *at = room(part);
		std::memcpy(at, bytes.data(), part);
		wrote(at + part);
		bytes.remove_prefix(part);
	}
}

void Output::drain()
{
	// A failure that leaves errno at 0 is stored as EIO, since 0 in error_ means success.
	if (error_ == 0 && !recordio::write_all(fd_, {buffer_.get(), used_}))
		error_ = errno != 0 ? errno : EIO;
	// Emptied after a failure too, so that later output still finds room.
	used_ = 0;
}

bool Output::finish()
{
	drain();
	return error_ == 0;
}

} // namespace loginrec
