/*
 * Bytes go out through a buffered Output and come back from the end of the file. put() charges the
 * run's budget and appends, finish() flushes and fixes how much there is, and take_back() then
 * moves left_ down towards 0.
 */
#include "base/spool.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "base/failure.hpp"
#include "base/temporary_space.hpp"

namespace loginrec {
namespace {

[[noreturn]] void fail_spool(int error)
{
	fail_system("temporary file in " + temporary_directory(), error);
}

} // namespace

Spool::Spool()
    : file_(open_temporary_file()), out_(std::make_unique<Output>(file_.get()))
{}

void Spool::put(std::string_view bytes)
{
	if (!spend_temporary_space(static_cast<std::int64_t>(bytes.size())))
		fail_temporary_space("spooling");
	out_->append(bytes);
}

void Spool::finish()
{
	if (!out_->finish())
		fail_spool(out_->error());
	off_t end = ::lseek(file_.get(), 0, SEEK_END);
	if (end < 0)
		fail_spool(errno);
	left_ = end;
	block_.resize(io_block_size);
	// An empty block at the end of the file makes the first take_back() load one.
	block_start_ = left_;
	block_held_ = 0;
}

void Spool::read(char *into, std::size_t size, std::int64_t at)
{
	if (!read_at(file_.get(), into, size, at))
		fail_spool(errno != 0 ? errno : EIO);
}

bool Spool::take_back(char *into, std::size_t size)
{
	auto n = static_cast<std::int64_t>(size);
	if (n > left_)
		return false;
	std::int64_t from = left_ - n;
	if (from < block_start_) {
		if (size > block_.size()) {
			// Read straight into the caller's room; block_start_ stays above left_, so the next
			// piece loads a block afresh.
			read(into, size, from);
			left_ = from;
			return true;
		}
		// The block that ends where what is wanted ends.
		block_start_ = std::max<std::int64_t>(
		    0, left_ - static_cast<std::int64_t>(block_.size()));
		block_held_ = static_cast<std::size_t>(left_ - block_start_);
		read(block_.data(), block_held_, block_start_);
	}
	// With left_ at 200000 and size 4, a fresh block starts at 134464 and the copy at offset
	// 65532.
	std::memcpy(into, block_.data() + (from - block_start_), size);
	left_ = from;
	return true;
}

} // namespace loginrec
