#include "replacement.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages.hpp"

namespace loginrec {
namespace {

mode_t default_file_mode()
{
	mode_t mask = ::umask(0);
	::umask(mask);
	return 0666 & ~mask;
}

std::string directory_of(const std::string &path)
{
	auto slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

Replacement::Replacement(std::string target)
    : target_(std::move(target)), temp_(target_ + ".XXXXXX")
{
	struct stat st {};
	mode_t mode = ::stat(target_.c_str(), &st) == 0 ? st.st_mode & 07777
	                                                : default_file_mode();
	int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
	if (fd < 0 || ::fchmod(fd, mode) != 0) {
		int err = errno;
		if (fd >= 0) {
			::close(fd);
			::unlink(temp_.c_str());
		}
		fail(err);
	}
	fd_ = fd;
}

Replacement::~Replacement()
{
	if (fd_ >= 0) {
		::close(fd_);
		::unlink(temp_.c_str());
	}
}

void Replacement::commit()
{
	if (::fsync(fd_) != 0)
		fail(errno);
	int fd = fd_;
	fd_ = -1;
	if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
		int err = errno;
		::unlink(temp_.c_str());
		fail(err);
	}
	sync_directory();
}

void Replacement::fail(int error) const
{
	fail_system(target_, error);
}

void Replacement::sync_directory() const
{
	std::string dir = directory_of(target_);
	int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	bool synced = fd >= 0 && ::fsync(fd) == 0;
	int err = errno;
	if (fd >= 0)
		::close(fd);
	if (!synced)
		fail_system(target_ + ": syncing its directory", err);
}

} // namespace loginrec
