#include "reader_rules.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "layout.hpp"

namespace loginrec {

bool reader_takes_name(std::string_view path)
{
	constexpr std::size_t longest_path = 1023;
	return !path.empty() && path.size() <= longest_path &&
	    path.back() != 'x';
}

std::optional<std::string> FileFacts::refusal() const
{
	if (!open_error.empty())
		return open_error;
	if (!regular)
		return "not a regular file";
	if (size % static_cast<std::int64_t>(recordio::layout::record_size) !=
	    0)
		return fmt::format(
		    "size {} is not a whole number of {}-byte records", size,
		    recordio::layout::record_size);
	return std::nullopt;
}

namespace {

std::string open_error_text(int err)
{
	switch (err) {
	case ENOENT:
		return "no such file";
	case EACCES:
		return "permission denied";
	default:
		return std::strerror(err);
	}
}

} // namespace

FileFacts inspect(const std::string &path)
{
	FileFacts facts;
	// Non-blocking, so that a FIFO at the path cannot stall the tool.
	int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (fd < 0) {
		facts.open_error = open_error_text(errno);
		return facts;
	}
	struct stat st {};
	if (::fstat(fd, &st) != 0) {
		facts.open_error = std::strerror(errno);
	} else {
		facts.regular = S_ISREG(st.st_mode);
		facts.size = st.st_size;
	}
	::close(fd);
	return facts;
}

} // namespace loginrec
