#include "replace/replacement.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

#include "base/failure.hpp"
#include "replace/attributes.hpp"
#include "replace/cleanup.hpp"

namespace loginrec {
namespace {

mode_t default_file_mode()
{
	mode_t mask = ::umask(0);
	::umask(mask);
	return 0666 & ~mask;
}

// ".loginrec-" and six letters or digits, made in the directory
// without following a link and never over an existing entry.
int make_temporary(int directory, std::string &name)
{
	constexpr char letters[] =
	    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
	for (int attempt = 0; attempt < 100; attempt++) {
		unsigned char random[6];
		if (::getrandom(random, sizeof random, 0) !=
		    static_cast<ssize_t>(sizeof random))
			return -1;
		name = ".loginrec-";
		for (unsigned char r : random)
			name += letters[r % (sizeof letters - 1)];
		int fd = ::openat(directory, name.c_str(),
		    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	errno = EEXIST;
	return -1;
}

std::string octal(mode_t mode)
{
	char text[8];
	std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
	return text;
}

} // namespace

Replacement::Replacement(const std::string &target)
    : target_(target), place_(find_target_place(target))
{
	remove_pending_file_on_stopping_signals();
	int fd = with_stopping_signals_blocked([&] {
		int made = make_temporary(place_.directory.get(), temp_);
		if (made >= 0)
			set_pending_file(place_.directory.get(), temp_);
		return made;
	});
	if (fd < 0)
		fail(errno);
	fd_.reset(fd);
	try {
		if (place_.file.is_open())
			keep_owner();
		else if (::fchmod(fd_.get(), default_file_mode()) != 0)
			fail(errno);
	} catch (...) {
		remove_temporary();
		throw;
	}
}

Replacement::~Replacement()
{
	if (fd_.is_open()) {
		fd_.reset();
		remove_temporary();
	}
}

void Replacement::remove_temporary()
{
	with_stopping_signals_blocked([&] {
		::unlinkat(place_.directory.get(), temp_.c_str(), 0);
		set_pending_file(-1, "");
		return 0;
	});
}

// Early, so that a file the caller cannot give away is refused before
// the input is read.
void Replacement::keep_owner()
{
	const struct stat &old = place_.status;
	struct stat now {};
	if (::fstat(fd_.get(), &now) != 0)
		fail(errno);
	if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
	    ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0)
		fail_unchanged(target_,
		    "owned by user " + std::to_string(old.st_uid) +
		        " and group " + std::to_string(old.st_gid) +
		        ", which a replacement made here cannot keep (" +
		        std::strerror(errno) + ")");
}

// Last, once the contents are written: writing a file clears its
// set-user-ID and set-group-ID bits and its file capabilities.
void Replacement::keep_attributes_and_mode()
{
	std::vector<std::string> names =
	    keep_attributes(place_.file.get(), fd_.get(), target_);
	mode_t wanted = place_.status.st_mode & 07777;
	struct stat now {};
	if (::fchmod(fd_.get(), wanted) != 0 || ::fstat(fd_.get(), &now) != 0)
		fail(errno);
	if ((now.st_mode & 07777) != wanted)
		fail_unchanged(target_,
		    "its mode " + octal(wanted) +
		        " cannot be kept exactly (a replacement made here "
		        "has " +
		        octal(now.st_mode & 07777) + ")");
	verify_attributes(place_.file.get(), fd_.get(), names, target_);
}

void Replacement::commit()
{
	if (place_.file.is_open())
		keep_attributes_and_mode();
	if (::fsync(fd_.get()) != 0)
		fail(errno);
	if (!fd_.reset() ||
	    ::renameat(place_.directory.get(), temp_.c_str(),
	        place_.directory.get(), place_.name.c_str()) != 0) {
		int err = errno;
		remove_temporary();
		fail(err);
	}
	with_stopping_signals_blocked([] {
		set_pending_file(-1, "");
		return 0;
	});
	if (::fsync(place_.directory.get()) != 0)
		fail_replaced(target_,
		    std::string(
		        "replaced, but syncing its directory failed (") +
		        std::strerror(errno) +
		        "): the new file may not survive a crash");
}

void Replacement::fail(int error) const
{
	fail_unchanged(target_, std::strerror(error));
}

} // namespace loginrec
