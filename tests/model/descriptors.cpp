/*
 * Finds open files by reading the symbolic links in /proc/self/fd and comparing their targets as
 * text with the path asked about, so callers must pass absolute paths with symbolic links already
 * resolved.
 */
#include "descriptors.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace test {

namespace {

std::string target_of(const fs::directory_entry &entry)
{
	std::error_code ec;
	fs::path target = fs::read_symlink(entry.path(), ec);
	return ec ? std::string() : target.string();
}

template <typename Match> int count_descriptors(Match match)
{
	// If the directory cannot be opened, the iterator equals end and the count is 0 instead of an
	// exception.
	std::error_code ec;
	fs::directory_iterator fds("/proc/self/fd", ec);
	return static_cast<int>(std::count_if(begin(fds), end(fds),
	    [&](const fs::directory_entry &e) { return match(target_of(e)); }));
}

} // namespace

int descriptors_below(const std::string &dir)
{
	// The trailing slash keeps a dir of /tmp/a from matching /tmp/ab/x.
	std::string prefix = dir + "/";
	return count_descriptors([&](const std::string &target) {
		return target.compare(0, prefix.size(), prefix) == 0;
	});
}

int descriptors_on(const std::string &path)
{
	return count_descriptors(
	    [&](const std::string &target) { return target == path; });
}

int descriptor_on(const std::string &path)
{
	std::error_code ec;
	fs::directory_iterator fds("/proc/self/fd", ec);
	auto it = std::find_if(begin(fds), end(fds),
	    [&](const fs::directory_entry &e) { return target_of(e) == path; });
	return it == end(fds) ? -1 : std::stoi(it->path().filename().string());
}

} // namespace test
