#include "replacement.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "messages.hpp"
#include "reader_rules.hpp"

namespace loginrec {
namespace {

// The temporary file a stopping signal removes; empty when there is
// none.  Written only with those signals blocked.
char pending[PATH_MAX];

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
		(void)::unlink(pending);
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
void set_pending(const std::string &path)
{
	std::size_t n = std::min(path.size(), sizeof pending - 1);
	std::memcpy(pending, path.data(), n);
	pending[n] = '\0';
}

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

[[noreturn]] void refuse(const std::string &target, const std::string &why)
{
	throw Failure(Outcome::file_error, target + ": " + why);
}

// The file to replace and its status, or no status for a new file.
std::optional<struct stat> existing_file(
    const std::string &target, std::string &path)
{
	path = target;
	struct stat st {};
	if (::stat(target.c_str(), &st) != 0) {
		int err = errno;
		struct stat link {};
		if (err == ENOENT && ::lstat(target.c_str(), &link) == 0)
			refuse(target,
			    "a symbolic link to a file that does not exist; "
			    "nothing changed");
		if (err != ENOENT)
			fail_system(target, err);
		return std::nullopt;
	}
	if (!S_ISREG(st.st_mode))
		refuse(target,
		    std::string(describe(kind_of(st.st_mode))) +
		        ", not a regular file; nothing changed");
	struct stat link {};
	if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
		char *real = ::realpath(target.c_str(), nullptr);
		if (real == nullptr)
			fail_system(target, errno);
		path = real;
		std::free(real);
	}
	return st;
}

} // namespace

Replacement::Replacement(const std::string &target) : target_(target)
{
	std::optional<struct stat> old = existing_file(target_, path_);
	std::string dir = directory_of(path_);
	// Opened first: once the file is renamed, the directory must be
	// synced, and a failure to open it then would come too late.
	dir_fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (dir_fd_ < 0)
		refuse(target_,
		    std::string("cannot open its directory to sync it: ") +
		        std::strerror(errno) + "; nothing changed");
	// A name of fixed length, so a target near the longest name fits.
	temp_ = (dir == "/" ? "" : dir) + "/.loginrec-XXXXXX";
	catch_stopping_signals();
	{
		SignalsBlocked blocked;
		fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
		if (fd_ >= 0)
			set_pending(temp_);
	}
	if (fd_ < 0) {
		int err = errno;
		::close(dir_fd_);
		fail(err);
	}
	try {
		if (old)
			keep_owner_and_mode(*old);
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
	::unlink(temp_.c_str());
	set_pending("");
}

void Replacement::discard()
{
	if (fd_ >= 0) {
		::close(fd_);
		remove_temporary();
		fd_ = -1;
	}
	if (dir_fd_ >= 0) {
		::close(dir_fd_);
		dir_fd_ = -1;
	}
}

void Replacement::keep_owner_and_mode(const struct stat &old)
{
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
	if (::fchmod(fd_, old.st_mode & 07777) != 0)
		fail(errno);
}

void Replacement::commit()
{
	if (::fsync(fd_) != 0)
		fail(errno);
	int fd = fd_;
	fd_ = -1;
	if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
		int err = errno;
		remove_temporary();
		fail(err);
	}
	{
		SignalsBlocked blocked;
		set_pending("");
	}
	int synced = ::fsync(dir_fd_);
	int err = errno;
	::close(dir_fd_);
	dir_fd_ = -1;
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

} // namespace loginrec
