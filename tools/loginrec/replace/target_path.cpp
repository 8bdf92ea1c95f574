#include "replace/target_path.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/statfs.h>
#include <unistd.h>

#include "base/file_kind.hpp"
#include "replace/attributes.hpp"
#include "replace/replace_failure.hpp"

namespace loginrec {
namespace {

// As many links as the kernel follows in one path.
constexpr int most_links = 40;

[[noreturn]] void refuse(const std::string &target, std::string_view why)
{
	fail_unchanged(target, why);
}

// An absolute path starts at the root as this process sees it, opened by
// its name: climbing ".." from the working directory would stop at the
// root of the file system it is on, which may be detached from the tree.
int open_root()
{
	return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int open_start(bool absolute)
{
	return absolute ? open_root()
	                : ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The next component of rest, which loses it and the slashes after it.
std::string next_component(std::string &rest)
{
	std::size_t end = rest.find('/');
	std::string part = rest.substr(0, end);
	std::size_t next = rest.find_first_not_of('/', end);
	rest = next == std::string::npos ? "" : rest.substr(next);
	return part;
}

std::string joined(const std::string &dir, const std::string &name)
{
	if (dir.empty())
		return name;
	return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// What makes a file a program: a set-user-ID or set-group-ID bit, an
// execute bit, or file capabilities.
std::optional<std::string> program_mark(
    const struct stat &file, int place, const std::string &target)
{
	std::string mode = " (mode " + mode_text(file.st_mode) + ")";
	if ((file.st_mode & S_ISUID) != 0)
		return "is set-user-ID" + mode;
	if ((file.st_mode & S_ISGID) != 0)
		return "is set-group-ID" + mode;
	if ((file.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
		return "is executable" + mode;
	if (has_attribute(place, "security.capability", target))
		return std::string(
		    "has file capabilities (security.capability)");
	return std::nullopt;
}

// A directory of /proc below its root, such as /proc/PID/fd, where a
// link is no path but what a process holds: a descriptor, its working
// directory, its root.  The links at the root (self, mounts) are text.
bool in_a_process_directory(int dir)
{
	constexpr decltype(statfs::f_type) proc_file_system = 0x9fa0;
	constexpr ino_t proc_root = 1;
	struct statfs fs {};
	struct stat st {};
	return ::fstatfs(dir, &fs) == 0 && fs.f_type == proc_file_system &&
	    ::fstat(dir, &st) == 0 && st.st_ino != proc_root;
}

bool same_file(int fd, const char *path)
{
	struct stat a {};
	struct stat b {};
	return ::fstat(fd, &a) == 0 && ::stat(path, &b) == 0 &&
	    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether dir is the directory of this process's own descriptors.
bool is_own_descriptor_directory(int dir)
{
	return in_a_process_directory(dir) &&
	    (same_file(dir, "/proc/self/fd") ||
	        same_file(dir, "/proc/thread-self/fd"));
}

// The descriptor an entry of that directory names, or -1.
int descriptor_number(const std::string &name)
{
	if (name.empty() || name.size() > 9 ||
	    name.find_first_not_of("0123456789") != std::string::npos ||
	    (name[0] == '0' && name.size() > 1))
		return -1;
	return std::stoi(name);
}

class Walk {
public:
	explicit Walk(const std::string &target)
	    : target_(target), rest_(target),
	      dir_(open_start(!target.empty() && target[0] == '/')),
	      shown_(!target.empty() && target[0] == '/' ? "/" : "")
	{
		if (!dir_.is_open())
			fail(errno);
		own_descriptors_ = is_own_descriptor_directory(dir_.get());
		rest_.erase(0, rest_.find_first_not_of('/'));
		if (rest_.empty() || target.back() == '/')
			refuse(target_, "a directory, not a regular file");
	}

	TargetPlace place()
	{
		for (;;) {
			std::string part = next_component(rest_);
			bool last = rest_.empty();
			if (last && own_descriptors_)
				return open_descriptor(part);
			struct stat st {};
			if (::fstatat(dir_.get(), part.c_str(), &st,
			        AT_SYMLINK_NOFOLLOW) != 0) {
				if (errno == ENOENT && last)
					return new_file(part);
				fail(errno);
			}
			if (S_ISLNK(st.st_mode))
				follow(part, last);
			else if (last)
				return existing_file(part, st);
			else
				enter(part, st);
		}
	}

private:
	[[noreturn]] void fail(int error) const
	{
		refuse(target_, std::strerror(error));
	}

	// A link is judged and read through one descriptor on the link
	// itself, so that the entry swapped between the two steps changes
	// nothing.  Only the caller's own links and root's are followed:
	// anyone else could point one at a file of the caller's.
	void follow(const std::string &part, bool last)
	{
		std::string shown = joined(shown_, part);
		FileDescriptor link(::openat(
		    dir_.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
		struct stat st {};
		if (!link.is_open() || ::fstat(link.get(), &st) != 0)
			fail(errno);
		if (!S_ISLNK(st.st_mode))
			refuse(
			    target_, shown + " changed while it was looked at");
		if (in_a_process_directory(dir_.get()))
			refuse(target_,
			    "the link " + shown +
			        " of /proc names what a process holds open, "
			        "not a path, so it is not followed");
		if (st.st_uid != ::geteuid() && st.st_uid != 0)
			refuse(target_,
			    "the symbolic link " + shown + " belongs to user " +
			        std::to_string(st.st_uid) +
			        ", who is neither the caller nor root, so it "
			        "is "
			        "not followed");
		// Another name of root's link, made where the kernel does not
		// protect hard links, leads wherever root's does.
		if (st.st_nlink > 1)
			refuse(target_,
			    "the symbolic link " + shown + " has " +
			        std::to_string(st.st_nlink) +
			        " names (hard links), so it is not followed");
		if (++links_ > most_links)
			fail(ELOOP);
		char text[PATH_MAX];
		ssize_t n = ::readlinkat(link.get(), "", text, sizeof text);
		if (n < 0)
			fail(errno);
		if (n == 0 || static_cast<std::size_t>(n) == sizeof text)
			fail(n == 0 ? ENOENT : ENAMETOOLONG);
		std::string to(text, static_cast<std::size_t>(n));
		if (last)
			final_from_link_ = true;
		if (to[0] == '/') {
			dir_.reset(open_root());
			if (!dir_.is_open())
				fail(errno);
			shown_.assign(1, '/');
			own_descriptors_ = false;
		}
		std::string rest = rest_;
		rest_ =
		    to.substr(std::min(to.find_first_not_of('/'), to.size()));
		if (!rest.empty())
			rest_ = rest_.empty() ? rest : rest_ + "/" + rest;
		// A link to a directory, named as the last component, or one
		// whose text ends in a slash.
		if (rest_.empty() || (last && to.back() == '/'))
			refuse(target_, "a directory, not a regular file");
	}

	void enter(const std::string &part, const struct stat &st)
	{
		if (!S_ISDIR(st.st_mode))
			fail(ENOTDIR);
		int fd = ::openat(dir_.get(), part.c_str(),
		    O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
		if (fd < 0)
			fail(errno);
		dir_.reset(fd);
		shown_ = joined(shown_, part);
		own_descriptors_ = is_own_descriptor_directory(fd);
	}

	// The caller's descriptor, open, and none of the walk's own.
	TargetPlace open_descriptor(const std::string &name)
	{
		std::string shown = joined(shown_, name);
		int fd = descriptor_number(name);
		if (fd < 0)
			refuse(target_, shown + " names no descriptor");
		if (fd == dir_.get() || ::fcntl(fd, F_GETFD) == -1)
			refuse(target_,
			    "names descriptor " + name + ", which is not open");
		TargetPlace p;
		p.open_descriptor = fd;
		p.resolved = shown;
		return p;
	}

	TargetPlace placed(const std::string &name)
	{
		TargetPlace p;
		p.directory.reset(::openat(
		    dir_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
		if (!p.directory.is_open())
			refuse(target_,
			    std::string(
			        "cannot open its directory to sync it: ") +
			        std::strerror(errno));
		p.name = name;
		p.resolved = joined(shown_, name);
		return p;
	}

	TargetPlace new_file(const std::string &name)
	{
		if (final_from_link_)
			refuse(target_,
			    "a symbolic link to a file that does not exist");
		if (name.size() > NAME_MAX)
			fail(ENAMETOOLONG);
		return placed(name);
	}

	// Looked up again without following a link, into a descriptor that
	// opens nothing, in case the entry was swapped since it was looked
	// at; then opened to read through that descriptor.  A file the
	// caller may not read is held as a place in the tree.
	TargetPlace existing_file(
	    const std::string &name, const struct stat &st)
	{
		if (!S_ISREG(st.st_mode))
			refuse(target_,
			    std::string(describe(kind_of(st.st_mode))) +
			        ", not a regular file");
		FileDescriptor path_only(::openat(
		    dir_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
		struct stat now {};
		if (!path_only.is_open() || ::fstat(path_only.get(), &now) != 0)
			fail(errno);
		if (!S_ISREG(now.st_mode) || now.st_ino != st.st_ino ||
		    now.st_dev != st.st_dev)
			refuse(target_, "changed while it was looked at");
		refuse_planted_file(now);
		refuse_shared_file(now);
		refuse_program(now, path_only.get());
		FileDescriptor file(
		    reopen(path_only.get(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
		if (!file.is_open())
			file = std::move(path_only);
		TargetPlace p = placed(name);
		p.file = std::move(file);
		p.status = now;
		return p;
	}

	// The kernel's rule for protected regular files, applied whatever
	// the setting, and to directories their group may write too: in a
	// sticky directory such as /tmp, a file of a user who is neither the
	// caller nor the directory's owner is theirs to rewrite after it is
	// replaced.
	void refuse_planted_file(const struct stat &file)
	{
		struct stat dir {};
		if (::fstat(dir_.get(), &dir) != 0)
			fail(errno);
		bool sticky = (dir.st_mode & S_ISVTX) != 0;
		const char *shared = (dir.st_mode & S_IWOTH) != 0 ? "world"
		    : (dir.st_mode & S_IWGRP) != 0                ? "group"
		                                                  : nullptr;
		if (sticky && shared != nullptr && file.st_uid != ::geteuid() &&
		    file.st_uid != dir.st_uid)
			refuse(target_,
			    "belongs to user " + std::to_string(file.st_uid) +
			        ", who is neither the caller nor the owner of "
			        "its sticky " +
			        shared +
			        "-writable directory, so it is not replaced");
	}

	// Replacing one name of a file that has several would part it from
	// the others, which keep the old content: no caller means that, and
	// where the kernel does not protect hard links the other name may be
	// a user's link to a file of root's.
	void refuse_shared_file(const struct stat &file)
	{
		if (file.st_nlink > 1)
			refuse(target_,
			    "has " + std::to_string(file.st_nlink) +
			        " names (hard links), and replacing one would "
			        "part it from the others, so it is not "
			        "replaced");
	}

	// A file of login records is never a program: one that is, given
	// the new file's bytes and its mode, would run them with its powers.
	void refuse_program(const struct stat &file, int place)
	{
		if (auto mark = program_mark(file, place, target_))
			refuse(target_,
			    *mark +
			        ", as a program is and a file of login records "
			        "never is, so it is not replaced");
	}

	const std::string &target_;
	std::string rest_;
	FileDescriptor dir_;
	std::string shown_;
	int links_ = 0;
	bool final_from_link_ = false;
	bool own_descriptors_ = false; // dir_ holds this process's
};

} // namespace

TargetPlace find_target_place(const std::string &target)
{
	return Walk(target).place();
}

} // namespace loginrec
