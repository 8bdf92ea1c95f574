/*
 * Gathers bytes in a buffer two blocks long and writes it out once a block has filled, keeping the
 * first error for finish.
 */
#include "base/output.hpp"

#include <cerrno>
#include <cstring>

#include "base/failure.hpp"
#include "base/file.hpp"

namespace loginrec {

Output::Output(int fd) : fd_(fd), buffer_(new char[capacity]) {}

void Output::append(std::string_view bytes)
{
	while (!bytes.empty()) {
		std::size_t part = std::min(bytes.size(), io_block_size);
		char *at = room(part);
		std::memcpy(at, bytes.data(), part);
		wrote(at + part);
		bytes.remove_prefix(part);
	}
}

void Output::drain()
{
	// error_ 0 means no failure, so a failed write with errno 0 is kept as EIO.
	if (error_ == 0 && !write_all(fd_, {buffer_.get(), used_}))
		error_ = errno != 0 ? errno : EIO;
	used_ = 0;
}

bool Output::finish()
{
	drain();
	return error_ == 0;
}

void finish_standard_output(Output &out)
{
	if (!out.finish())
		fail_output(out.error());
}

} // namespace loginrec
