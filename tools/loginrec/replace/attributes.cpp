#include "replace/attributes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/limits.h>
#include <sys/xattr.h>

#include "base/file.hpp"
#include "replace/replace_failure.hpp"

namespace loginrec {
namespace {

// The extended attributes of a file: through its descriptor, or through
// the name /proc gives an open file when the descriptor only holds its
// place (a file the caller may not read).
class Attributes {
public:
	// A descriptor that only holds a place answers EBADF.
	explicit Attributes(int fd)
	    : fd_(fd), proc_(proc_name(fd)),
	      by_fd_(::flistxattr(fd, nullptr, 0) >= 0 || errno != EBADF)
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
		return by_fd_ ? ::flistxattr(fd_, into, size)
		              : ::listxattr(proc_.c_str(), into, size);
	}

	int fd_;
	std::string proc_;
	bool by_fd_;
};

[[noreturn]] void refuse_keeping(
    const std::string &target, const std::string &why)
{
	fail_unchanged(target, why);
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
			        name +
			        ", which the file has not, and cannot "
			        "lose it (" +
			        std::strerror(errno) + ")");
}

// Once the mode is set, which rewrites an access ACL's mask: the names
// and the values are the old file's, or nothing changes.
void verify_names_and_values(Attributes &from, int fd,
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

std::vector<std::string> keep_attributes(
    int old_file, int new_file, const std::string &target)
{
	Attributes from(old_file);
	std::vector<std::string> names = names_of(from, target);
	for (const std::string &name : names)
		copy_attribute(from, new_file, name, target);
	remove_attributes_but(new_file, names, target);
	return names;
}

bool has_attribute(int file, const char *name, const std::string &target)
{
	Attributes attributes(file);
	std::vector<char> value;
	if (attributes.value(name, value) >= 0)
		return true;
	if (errno == ENODATA || errno == ENOTSUP)
		return false;
	refuse_keeping(target,
	    std::string("cannot tell whether it has the extended attribute ") +
	        name + " (" + std::strerror(errno) + ")");
}

std::string mode_text(mode_t mode)
{
	char text[8];
	std::snprintf(
	    text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
	return text;
}

void verify_attributes(int old_file, int new_file,
    const std::vector<std::string> &names, const std::string &target)
{
	Attributes from(old_file);
	verify_names_and_values(from, new_file, names, target);
}

} // namespace loginrec
