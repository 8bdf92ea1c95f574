#include "replace/replacement.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "base/messages.hpp"

namespace loginrec {
namespace {

// The temporary file a stopping signal removes, by its name in its
// directory; an empty name when there is none.  Written only with those
// signals blocked.
int pending_directory = -1;
char pending[NAME_MAX + 1];

// Every signal whose default action ends the process and that a
// handler can catch; SIGKILL cannot be, and removes nothing.
constexpr int fixed_stopping_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL,
    SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGSYS};

template <typename Each> void for_each_stopping_signal(Each each)
{
	for (int s : fixed_stopping_signals)
		each(s);
	for (int s = SIGRTMIN; s <= SIGRTMAX; s++)
		each(s);
}

extern "C" void remove_pending_and_stop(int signal)
{
	if (pending[0] != '\0')
		(void)::unlinkat(pending_directory, pending, 0);
	// The handler was reset on entry: the signal, delivered again once
	// the handler returns, now ends the tool as it would have.
	(void)::raise(signal);
}

class SignalsBlocked {
public:
	SignalsBlocked()
	{
		sigset_t set;
		sigemptyset(&set);
		for_each_stopping_signal([&](int s) { sigaddset(&set, s); });
		(void)::sigprocmask(SIG_BLOCK, &set, &saved_);
	}
	SignalsBlocked(const SignalsBlocked &) = delete;
	SignalsBlocked &operator=(const SignalsBlocked &) = delete;
	~SignalsBlocked()
	{
		(void)::sigprocmask(SIG_SETMASK, &saved_, nullptr);
	}

private:
	sigset_t saved_;
};

// A signal the tool was started with ignored (as under nohup) stays
// so, as does SIGXFSZ, which the tool ignores to see EFBIG instead.
void catch_stopping_signals()
{
	for_each_stopping_signal([](int s) {
		struct sigaction old {};
		if (::sigaction(s, nullptr, &old) != 0 ||
		    old.sa_handler == SIG_IGN)
			return;
		struct sigaction action {};
		action.sa_handler = remove_pending_and_stop;
		action.sa_flags = SA_RESETHAND;
		sigemptyset(&action.sa_mask);
		(void)::sigaction(s, &action, nullptr);
	});
}

// Called with the stopping signals blocked, or when none is caught.
void set_pending(int directory, const std::string &name)
{
	std::size_t n = std::min(name.size(), sizeof pending - 1);
	std::memcpy(pending, name.data(), n);
	pending[n] = '\0';
	pending_directory = directory;
}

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

// The extended attributes of a file: through its descriptor, or through
// the name /proc gives an open file when the descriptor only holds its
// place (a file the caller may not read).
class Attributes {
public:
	explicit Attributes(int fd)
	    : fd_(fd), proc_("/proc/self/fd/" + std::to_string(fd))
	{}

	// The names, each ending in a zero byte; false with errno set.
	bool names(std::vector<char> &out)
	{
		for (int attempt = 0; attempt < 8; attempt++) {
			ssize_t size = list(nullptr, 0);
			if (size <= 0) {
				out.clear();
				return size == 0 || errno == ENOTSUP;
			}
			out.resize(static_cast<std::size_t>(size));
			size = list(out.data(), out.size());
			if (size >= 0) {
				out.resize(static_cast<std::size_t>(size));
				return true;
			}
			if (errno != ERANGE)
				return false;
		}
		return false;
	}

	ssize_t value(const char *name, std::vector<char> &out)
	{
		out.resize(XATTR_SIZE_MAX);
		ssize_t n = by_fd_
		    ? ::fgetxattr(fd_, name, out.data(), out.size())
		    : ::getxattr(proc_.c_str(), name, out.data(), out.size());
		out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
		return n;
	}

private:
	ssize_t list(char *into, std::size_t size)
	{
		ssize_t n = by_fd_ ? ::flistxattr(fd_, into, size) : -1;
		if (by_fd_ && n < 0 && errno == EBADF)
			by_fd_ = false;
		if (!by_fd_)
			n = ::listxattr(proc_.c_str(), into, size);
		return n;
	}

	int fd_;
	std::string proc_;
	bool by_fd_ = true;
};

} // namespace

Replacement::Replacement(const std::string &target)
    : target_(target), place_(find_target_place(target))
{
	catch_stopping_signals();
	{
		SignalsBlocked blocked;
		fd_ = make_temporary(place_.directory, temp_);
		if (fd_ >= 0)
			set_pending(place_.directory, temp_);
	}
	if (fd_ < 0) {
		int err = errno;
		close_place();
		fail(err);
	}
	try {
		if (place_.file)
			keep_owner();
		else if (::fchmod(fd_, default_file_mode()) != 0)
			fail(errno);
	} catch (...) {
		discard();
		throw;
	}
}

Replacement::~Replacement()
{
	discard();
}

void Replacement::remove_temporary()
{
	SignalsBlocked blocked;
	::unlinkat(place_.directory, temp_.c_str(), 0);
	set_pending(-1, "");
}

void Replacement::close_place()
{
	if (place_.file) {
		::close(*place_.file);
		place_.file.reset();
	}
	if (place_.directory >= 0) {
		::close(place_.directory);
		place_.directory = -1;
	}
}

void Replacement::discard()
{
	if (fd_ >= 0) {
		::close(fd_);
		remove_temporary();
		fd_ = -1;
	}
	close_place();
}

// Early, so that a file the caller cannot give away is refused before
// the input is read.
void Replacement::keep_owner()
{
	const struct stat &old = place_.status;
	struct stat now {};
	if (::fstat(fd_, &now) != 0)
		fail(errno);
	if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
	    ::fchown(fd_, old.st_uid, old.st_gid) != 0)
		refuse(target_,
		    "owned by user " + std::to_string(old.st_uid) +
		        " and group " + std::to_string(old.st_gid) +
		        ", which a replacement made here cannot keep (" +
		        std::strerror(errno) + "); nothing changed");
}

namespace {

[[noreturn]] void refuse_keeping(const std::string &target, const std::string &why)
{
	throw Failure(Outcome::file_error, target + ": " + why + "; nothing changed");
}

// The names of a list of attributes, each ending in a zero byte, sorted.
std::vector<std::string> names_of(Attributes &file, const std::string &target)
{
	std::vector<char> list;
	if (!file.names(list))
		refuse_keeping(target,
		    std::string("cannot read its extended attributes (") +
		        std::strerror(errno) + ")");
	std::vector<std::string> names;
	for (std::size_t at = 0; at < list.size();) {
		names.emplace_back(list.data() + at);
		at += names.back().size() + 1;
	}
	std::sort(names.begin(), names.end());
	return names;
}

void copy_attribute(Attributes &from, int to, const std::string &name,
    const std::string &target)
{
	std::vector<char> value, ours;
	if (from.value(name.c_str(), value) < 0 && errno == ENODATA)
		return; // removed meanwhile
	if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0)
		return;
	int err = errno;
	// A label the system gave the new file already may stand.
	Attributes made(to);
	if (made.value(name.c_str(), ours) >= 0 && ours == value)
		return;
	refuse_keeping(target,
	    "its extended attribute " + name + " cannot be kept (" +
	        std::strerror(err) + ")");
}

// What the system gave the new file and the old one has not: a default
// ACL of the directory, say, which would let others read what the old
// file kept from them.
void remove_attributes_but(
    int fd, const std::vector<std::string> &kept, const std::string &target)
{
	Attributes made(fd);
	for (const std::string &name : names_of(made, target))
		if (!std::binary_search(kept.begin(), kept.end(), name) &&
		    ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
			refuse_keeping(target,
			    "a replacement made here has the extended "
			    "attribute " +
			        name + ", which the file has not, and cannot "
			               "lose it (" +
			        std::strerror(errno) + ")");
}

// Once the mode is set, which rewrites an access ACL's mask: the names
// and the values are the old file's, or nothing changes.
void verify_attributes(Attributes &from, int fd,
    const std::vector<std::string> &old_names, const std::string &target)
{
	Attributes made(fd);
	std::vector<std::string> names = names_of(made, target);
	std::vector<char> theirs, ours;
	auto differs = [&](const std::string &name) {
		return from.value(name.c_str(), theirs) < 0 ||
		    made.value(name.c_str(), ours) < 0 || theirs != ours;
	};
	if (names != old_names)
		refuse_keeping(target,
		    "a replacement made here does not end with the file's "
		    "extended attributes");
	auto wrong = std::find_if(names.begin(), names.end(), differs);
	if (wrong != names.end())
		refuse_keeping(target,
		    "a replacement made here does not end with the file's "
		    "extended attribute " +
		        *wrong);
}

} // namespace

// Last, once the contents are written: writing a file clears its
// set-user-ID and set-group-ID bits and its file capabilities.  The new
// file ends with the old one's attributes, and no others.
void Replacement::keep_attributes_and_mode()
{
	Attributes from(*place_.file);
	std::vector<std::string> old_names = names_of(from, target_);
	for (const std::string &name : old_names)
		copy_attribute(from, fd_, name, target_);
	remove_attributes_but(fd_, old_names, target_);
	mode_t wanted = place_.status.st_mode & 07777;
	struct stat now {};
	if (::fchmod(fd_, wanted) != 0 || ::fstat(fd_, &now) != 0)
		fail(errno);
	if ((now.st_mode & 07777) != wanted)
		refuse(target_,
		    "its mode " + octal(wanted) +
		        " cannot be kept exactly (a replacement made here "
		        "has " +
		        octal(now.st_mode & 07777) + "); nothing changed");
	verify_attributes(from, fd_, old_names, target_);
}

void Replacement::commit()
{
	if (place_.file)
		keep_attributes_and_mode();
	if (::fsync(fd_) != 0)
		fail(errno);
	int fd = fd_;
	fd_ = -1;
	if (::close(fd) != 0 ||
	    ::renameat(place_.directory, temp_.c_str(), place_.directory,
	        place_.name.c_str()) != 0) {
		int err = errno;
		remove_temporary();
		fail(err);
	}
	{
		SignalsBlocked blocked;
		set_pending(-1, "");
	}
	int synced = ::fsync(place_.directory);
	int err = errno;
	close_place();
	if (synced != 0)
		refuse(target_,
		    std::string(
		        "replaced, but syncing its directory failed (") +
		        std::strerror(err) +
		        "): the new file may not survive a crash");
}

void Replacement::fail(int error) const
{
	throw Failure(Outcome::file_error,
	    target_ + ": " + std::strerror(error) + "; nothing changed");
}

void Replacement::refuse(const std::string &target, const std::string &why)
{
	throw Failure(Outcome::file_error, target + ": " + why);
}

} // namespace loginrec
