#include "replace/replacement.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "replace/attributes.hpp"
#include "replace/cleanup.hpp"
#include "replace/replace_failure.hpp"

namespace loginrec {
namespace {

mode_t default_file_mode()
{
	mode_t mask = ::umask(0);
	::umask(mask);
	return 0666 & ~mask;
}

// Makes an entry in the directory under ".loginrec-" and six random
// letters or digits with make(name), never over an existing entry: the
// result of the first make that does not fail with EEXIST.
template <typename Make> int under_a_new_name(std::string &name, Make make)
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
		int made = make(name);
		if (made >= 0 || errno != EEXIST)
			return made;
	}
	errno = EEXIST;
	return -1;
}

// A file with no name in the directory, which only a link gives one; -1
// where the file system cannot make one, or /proc, through which it is
// linked, is not there.
int open_unnamed(int directory)
{
	FileDescriptor fd(
	    ::openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
	if (!fd.is_open() || ::access(proc_name(fd.get()).c_str(), F_OK) != 0)
		return -1;
	return fd.release();
}

// Gives the file open at fd the name in the directory, failing with
// EEXIST where the name is taken.
int link_under(int fd, int directory, const std::string &name)
{
	return ::linkat(AT_FDCWD, proc_name(fd).c_str(), directory,
	    name.c_str(), AT_SYMLINK_FOLLOW);
}

} // namespace

Replacement::Replacement(const std::string &target)
    : Replacement(target, find_target_place(target))
{}

Replacement::Replacement(const std::string &target, TargetPlace place)
    : target_(target), place_(std::move(place))
{
	if (place_.open_descriptor >= 0)
		fail_unchanged(target_,
		    "names an open descriptor, which is written as it is, "
		    "not replaced");
	remove_pending_file_on_stopping_signals();
	int directory = place_.directory.get();
	fd_.reset(open_unnamed(directory));
	if (!fd_.is_open())
		fd_.reset(with_stopping_signals_blocked([&] {
			int made = under_a_new_name(
			    temp_, [&](const std::string &name) {
				    return ::openat(directory, name.c_str(),
				        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW |
				            O_CLOEXEC,
				        0600);
			    });
			if (made >= 0)
				set_pending_file(directory, temp_);
			return made;
		}));
	if (!fd_.is_open())
		fail(errno);
	try {
		if (place_.file.is_open())
			keep_owner();
		else if (::fchmod(fd_.get(), default_file_mode()) != 0)
			fail(errno);
	} catch (...) {
		fd_.reset();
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
	if (temp_.empty())
		return;
	with_stopping_signals_blocked([&] {
		::unlinkat(place_.directory.get(), temp_.c_str(), 0);
		set_pending_file(-1, "");
		return 0;
	});
	temp_.clear();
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
		    "its mode " + mode_text(wanted) +
		        " cannot be kept exactly (a replacement made here "
		        "has " +
		        mode_text(now.st_mode) + ")");
	verify_attributes(place_.file.get(), fd_.get(), names, target_);
}

void Replacement::commit()
{
	if (place_.file.is_open())
		keep_attributes_and_mode();
	if (::fsync(fd_.get()) != 0)
		fail(errno);
	bool unnamed = temp_.empty();
	if (unnamed && !place_.file.is_open())
		link_as_target();
	else
		rename_over_target();
	if (::fsync(place_.directory.get()) != 0)
		fail_replaced(target_,
		    std::string(
		        "replaced, but syncing its directory failed (") +
		        std::strerror(errno) +
		        "): the new file may not survive a crash");
}

// Where there was no file, the new one takes the name at once; a file
// made there since the target's walk was not judged, and stays.
void Replacement::link_as_target()
{
	if (link_under(fd_.get(), place_.directory.get(), place_.name) != 0) {
		if (errno == EEXIST)
			fail_unchanged(target_,
			    "was made by someone else while it was written, so "
			    "it is not replaced");
		fail(errno);
	}
	if (!fd_.reset())
		fail_replaced(target_,
		    std::string("written, but closing it failed (") +
		        std::strerror(errno) + ")");
}

// With the stopping signals blocked throughout, so that a temporary
// name given to a file without one is gone again before any of them
// ends the tool.
void Replacement::rename_over_target()
{
	StoppingSignalsBlocked blocked;
	if (temp_.empty())
		name_temporarily();
	refuse_swapped_target();
	if (!fd_.reset() ||
	    ::renameat(place_.directory.get(), temp_.c_str(),
	        place_.directory.get(), place_.name.c_str()) != 0) {
		int err = errno;
		remove_temporary();
		fail(err);
	}
	set_pending_file(-1, "");
	temp_.clear();
}

void Replacement::name_temporarily()
{
	int directory = place_.directory.get();
	if (under_a_new_name(temp_, [&](const std::string &name) {
		    return link_under(fd_.get(), directory, name);
	    }) != 0) {
		temp_.clear();
		fail(errno);
	}
	set_pending_file(directory, temp_);
}

// The entry judged when the target's path was walked is the one
// replaced: one swapped since, by whoever may write the directory, is
// left as it is.
void Replacement::refuse_swapped_target()
{
	struct stat now {};
	bool there = ::fstatat(place_.directory.get(), place_.name.c_str(),
	                 &now, AT_SYMLINK_NOFOLLOW) == 0;
	bool judged = place_.file.is_open();
	if (there == judged &&
	    (!there ||
	        (now.st_dev == place_.status.st_dev &&
	            now.st_ino == place_.status.st_ino)))
		return;
	int err = errno;
	remove_temporary();
	if (!there && judged && err != ENOENT)
		fail(err);
	fail_unchanged(
	    target_, "changed while it was written, so it is not replaced");
}

void Replacement::fail(int error) const
{
	fail_unchanged(target_, std::strerror(error));
}

} // namespace loginrec
