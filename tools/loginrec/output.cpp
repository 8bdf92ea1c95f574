#include "output.hpp"

#include <cerrno>

#include "recordio.hpp"

namespace loginrec {

Output::Output(int fd) : fd_(fd)
{
	buffer_.reserve(2 * block_size);
}

void Output::drain()
{
	if (error_ == 0 && !recordio::write_all(fd_, buffer_))
		error_ = errno != 0 ? errno : EIO;
	buffer_.clear();
}

bool Output::finish()
{
	drain();
	return error_ == 0;
}

} // namespace loginrec
