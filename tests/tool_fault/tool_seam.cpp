/*
 * Intercepts C library calls of a program linked with --wrap and can make them fail, run a hook
 * around them or change the free space they report. The tool_seam functions store a plan in the
 * globals below, and the wrappers consult it. Most wrappers ask strike(), which records and counts
 * the call. The open family asks open_fails() before the real call and passes the result through
 * opened(). The fstatvfs pair makes the real call first and then edits its answer. The state has
 * no lock, so plan and calls belong on one thread.
 */
#include "tool_seam.hpp"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/types.h>

namespace tool_seam {
namespace {

std::array<int, static_cast<std::size_t>(Call::count)> counts{};
// Call::count is no real call, so nothing fails until arm() names one.
Call planned = Call::count;
int planned_nth = 0;
int planned_error = EIO;

Call hooked = Call::count;
int hooked_nth = 0;
void (*call_hook)() = nullptr;

// Never destroyed: the wrappers still run after the static destructors,
// as when coverage counters are written out at exit.
std::vector<Made> &made()
{
	static auto *record = new std::vector<Made>;
	return *record;
}

// Counts the call and says whether it is the one to fail.
bool strike(Call c, int fd = -1)
{
	made().push_back({c, fd});
	// The first call gets n = 1, so a plan with nth 0 only counts. The local n keeps this call's
	// number even if the hook below makes the same call and raises the count.
	int n = ++counts[static_cast<std::size_t>(c)];
	if (c == hooked && n == hooked_nth && call_hook != nullptr) {
		void (*hook)() = call_hook;
		// Cleared before it runs, so that wrapped calls made inside the hook cannot start it
		// again.
		call_hook = nullptr;
		hook();
	}
	// Only the exact number matches: with nth 2, call 2 fails while calls 1 and 3 go through. The
	// hook has run by now, so one call can both run it and fail.
	if (c != planned || n != planned_nth)
		return false;
	// Set after the hook, which may change errno itself.
	errno = planned_error;
	return true;
}

// Only the pointer is kept, so the string must outlive the wait for the hook. It is read only
// while a hook is set, which lets it start as null.
const char *watched_path = nullptr;
void (*watch_hook)() = nullptr;
const char *approached_path = nullptr;
void (*approach_hook)() = nullptr;
bool no_proc = false;
bool no_unnamed_files = false;
// Negative means no plan, while 0 is a plan: a full file system.
long long free_bytes = -1;
bool file_system_sized = true;

// Passes fd through, running the hook on the first open of the path.
int opened(const char *path, int fd)
{
	// A failed open leaves the hook waiting for one that succeeds. Names are compared as text, so
	// another spelling of the same path does not match.
	if (fd >= 0 && watch_hook != nullptr &&
	    std::strcmp(path, watched_path) == 0) {
		void (*hook)() = watch_hook;
		watch_hook = nullptr;
		hook();
	}
	return fd;
}

// Counts an open of path and says whether it is to fail; runs the hook
// due before the first open of the path.
bool open_fails(const char *path)
{
	// Comes before the checks below, so the hook runs even when this open is then made to fail.
	if (approach_hook != nullptr &&
	    std::strcmp(path, approached_path) == 0) {
		void (*hook)() = approach_hook;
		approach_hook = nullptr;
		hook();
	}
	// The six characters include the second slash: "/proc/self" is refused, "/procfs" is not. A
	// refusal here never reaches strike(), so it is neither counted nor recorded.
	if (no_proc && std::strncmp(path, "/proc/", 6) == 0) {
		errno = ENOENT;
		return true;
	}
	return strike(Call::open);
}

// Whether an open of a file without a name is to fail, as where the file
// system cannot make one; counted as an open when it goes through.
bool open_fails(const char *path, int flags)
{
	// O_TMPFILE has several bits and on Linux includes O_DIRECTORY, so the whole mask is compared;
	// testing for any shared bit would also refuse plain directory opens.
	if (no_unnamed_files && (flags & O_TMPFILE) == O_TMPFILE) {
		errno = EOPNOTSUPP;
		return true;
	}
	return open_fails(path);
}

} // namespace

void at_call(Call c, int nth, void (*hook)())
{
	// nth counts from the last arm(), not from here. A second at_call() replaces the first.
	hooked = c;
	hooked_nth = nth;
	call_hook = hook;
}

void after_opening(const char *path, void (*hook)())
{
	watched_path = path;
	watch_hook = hook;
}

void before_opening(const char *path, void (*hook)())
{
	approached_path = path;
	approach_hook = hook;
}

void without_proc(bool on)
{
	no_proc = on;
}

void without_unnamed_files(bool on)
{
	no_unnamed_files = on;
}

void free_space(long long bytes, bool sized)
{
	free_bytes = bytes;
	file_system_sized = sized;
}

// Puts the free space the plan says into a file system's status.
template <typename Status> int with_free_space(int result, Status *status)
{
	if (result == 0 && free_bytes >= 0) {
		// f_bavail is in units of f_frsize, so one-byte units let free_bytes go in unchanged: 4096
		// becomes 4096 blocks of 1 byte.
		status->f_frsize = 1;
		status->f_bavail =
		    static_cast<decltype(status->f_bavail)>(free_bytes);
		if (!file_system_sized)
			status->f_blocks = 0;
	}
	return result;
}

const char *name(Call c)
{
	// The enum value is the index, so the order must follow Call: Call::fread is 2 and gives
	// "fread". For Call::count, at() throws.
	constexpr std::array<const char *,
	    static_cast<std::size_t>(Call::count)>
	    names = {"open", "read", "fread", "fchown", "fchmod", "fsync",
	        "close", "rename", "readlink", "pread", "write", "splice",
	        "link"};
	return names.at(static_cast<std::size_t>(c));
}

const std::vector<Made> &calls_made()
{
	// A live view: later calls extend it and arm() empties it, so copy it to keep a record.
	return made();
}

void arm(Call c, int nth, int error)
{
	// Hooks and the /proc, unnamed-file and free-space settings stay as they are across arm().
	counts.fill(0);
	made().clear();
	planned = c;
	planned_nth = nth;
	planned_error = error;
}

int calls(Call c)
{
	// The index is unchecked, so c must not be Call::count.
	return counts[static_cast<std::size_t>(c)];
}

} // namespace tool_seam

// The wrapped calls.  A 32-bit target with _FILE_OFFSET_BITS=64 calls
// open64, and a fortified build __open_2 and __read_chk, so those are
// wrapped too.
using tool_seam::Call;
using tool_seam::open_fails;
using tool_seam::opened;
using tool_seam::strike;
using tool_seam::with_free_space;

extern "C" {
// The linker binds the __real_ names to the library's own functions. Calling a wrapped name
// directly here would come back to its wrapper.
int __real_open(const char *path, int flags, ...);
int __real_open64(const char *path, int flags, ...);
int __real___open_2(const char *path, int flags);
int __real___open64_2(const char *path, int flags);
ssize_t __real_read(int fd, void *buf, size_t n);
ssize_t __real___read_chk(int fd, void *buf, size_t n, size_t size);
size_t __real_fread(void *ptr, size_t size, size_t n, FILE *stream);
int __real_fchown(int fd, uid_t uid, gid_t gid);
int __real_fchmod(int fd, mode_t mode);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char *from, const char *to);
int __real_renameat(int from_dir, const char *from, int to_dir, const char *to);
ssize_t __real_readlinkat(int dir, const char *path, char *buf, size_t n);
ssize_t __real_write(int fd, const void *buf, size_t n);
ssize_t __real_splice(
    int from, loff_t *from_at, int to, loff_t *to_at, size_t n, unsigned flags);
ssize_t __real_pread(int fd, void *buf, size_t n, off_t at);
ssize_t __real_pread64(int fd, void *buf, size_t n, off64_t at);
ssize_t __real___pread_chk(int fd, void *buf, size_t n, off_t at, size_t size);
ssize_t __real___pread64_chk(
    int fd, void *buf, size_t n, off64_t at, size_t size);
ssize_t __real___readlinkat_chk(
    int dir, const char *path, char *buf, size_t n, size_t size);
int __real_openat(int dir, const char *path, int flags, ...);
int __real_openat64(int dir, const char *path, int flags, ...);
int __real___openat_2(int dir, const char *path, int flags);
int __real___openat64_2(int dir, const char *path, int flags);
int __real_fstatvfs(int fd, struct statvfs *status);
int __real_fstatvfs64(int fd, struct statvfs64 *status);
int __real_linkat(
    int from_dir, const char *from, int to_dir, const char *to, int flags);

int __wrap_open(const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	auto mode = static_cast<mode_t>(va_arg(args, unsigned));
	va_end(args);
	// The real open runs only if open_fails() says no, so an injected failure creates no file.
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real_open(path, flags, mode));
}

int __wrap_open64(const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	auto mode = static_cast<mode_t>(va_arg(args, unsigned));
	va_end(args);
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real_open64(path, flags, mode));
}

int __wrap_openat(int dir, const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	auto mode = static_cast<mode_t>(va_arg(args, unsigned));
	va_end(args);
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real_openat(dir, path, flags, mode));
}

int __wrap_openat64(int dir, const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	auto mode = static_cast<mode_t>(va_arg(args, unsigned));
	va_end(args);
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real_openat64(dir, path, flags, mode));
}

int __wrap___openat_2(int dir, const char *path, int flags)
{
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real___openat_2(dir, path, flags));
}

int __wrap___openat64_2(int dir, const char *path, int flags)
{
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real___openat64_2(dir, path, flags));
}

int __wrap___open_2(const char *path, int flags)
{
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real___open_2(path, flags));
}

int __wrap___open64_2(const char *path, int flags)
{
	return open_fails(path, flags)
	    ? -1
	    : opened(path, __real___open64_2(path, flags));
}

ssize_t __wrap_read(int fd, void *buf, size_t n)
{
	return strike(Call::read, fd) ? -1 : __real_read(fd, buf, n);
}

ssize_t __wrap___read_chk(int fd, void *buf, size_t n, size_t size)
{
	return strike(Call::read) ? -1 : __real___read_chk(fd, buf, n, size);
}

size_t __wrap_fread(void *ptr, size_t size, size_t n, FILE *stream)
{
	// fread has no -1 to return, so failure is a count of 0. The stream is not touched and keeps
	// its position and error flag.
	return strike(Call::fread) ? 0 : __real_fread(ptr, size, n, stream);
}

int __wrap_fchown(int fd, uid_t uid, gid_t gid)
{
	return strike(Call::fchown) ? -1 : __real_fchown(fd, uid, gid);
}

int __wrap_fchmod(int fd, mode_t mode)
{
	return strike(Call::fchmod) ? -1 : __real_fchmod(fd, mode);
}

int __wrap_fsync(int fd)
{
	return strike(Call::fsync, fd) ? -1 : __real_fsync(fd);
}

// A failing close still releases the descriptor, as close(2) does.
int __wrap_close(int fd)
{
	// Because the real close comes first, an at_call() hook on close runs with the descriptor
	// already released.
	int closed = __real_close(fd);
	return strike(Call::close, fd) ? -1 : closed;
}

int __wrap_rename(const char *from, const char *to)
{
	return strike(Call::rename) ? -1 : __real_rename(from, to);
}

ssize_t __wrap_readlinkat(int dir, const char *path, char *buf, size_t n)
{
	return strike(Call::readlink) ? -1
	                              : __real_readlinkat(dir, path, buf, n);
}

ssize_t __wrap_write(int fd, const void *buf, size_t n)
{
	return strike(Call::write, fd) ? -1 : __real_write(fd, buf, n);
}

ssize_t __wrap_splice(
    int from, loff_t *from_at, int to, loff_t *to_at, size_t n, unsigned flags)
{
	return strike(Call::splice, from)
	    ? -1
	    : __real_splice(from, from_at, to, to_at, n, flags);
}

ssize_t __wrap_pread(int fd, void *buf, size_t n, off_t at)
{
	// All four pread forms share one count, so nth means the same whichever form the build calls.
	return strike(Call::pread, fd) ? -1 : __real_pread(fd, buf, n, at);
}

ssize_t __wrap_pread64(int fd, void *buf, size_t n, off64_t at)
{
	return strike(Call::pread, fd) ? -1 : __real_pread64(fd, buf, n, at);
}

ssize_t __wrap___pread_chk(int fd, void *buf, size_t n, off_t at, size_t size)
{
	return strike(Call::pread) ? -1
	                           : __real___pread_chk(fd, buf, n, at, size);
}

ssize_t __wrap___pread64_chk(
    int fd, void *buf, size_t n, off64_t at, size_t size)
{
	return strike(Call::pread) ? -1
	                           : __real___pread64_chk(fd, buf, n, at, size);
}

ssize_t __wrap___readlinkat_chk(
    int dir, const char *path, char *buf, size_t n, size_t size)
{
	return strike(Call::readlink)
	    ? -1
	    : __real___readlinkat_chk(dir, path, buf, n, size);
}

int __wrap_fstatvfs(int fd, struct statvfs *status)
{
	// Not counted, and arm() cannot fail it, since Call has no entry for it. A real failure passes
	// through unedited.
	return with_free_space(__real_fstatvfs(fd, status), status);
}

int __wrap_fstatvfs64(int fd, struct statvfs64 *status)
{
	return with_free_space(__real_fstatvfs64(fd, status), status);
}

int __wrap_linkat(
    int from_dir, const char *from, int to_dir, const char *to, int flags)
{
	// The descriptor recorded is the directory of the new name.
	return strike(Call::link, to_dir)
	    ? -1
	    : __real_linkat(from_dir, from, to_dir, to, flags);
}

int __wrap_renameat(int from_dir, const char *from, int to_dir, const char *to)
{
	// Shares its count with rename: after arm(Call::rename, 2), a rename followed by a renameat
	// makes the renameat fail.
	return strike(Call::rename, to_dir)
	    ? -1
	    : __real_renameat(from_dir, from, to_dir, to);
}
}
