/*
 * Looks at a file through an open descriptor and turns what it finds into a reason for refusal,
 * and prints messages as single escaped lines on standard error. inspect gathers the facts without
 * judging them, and refusal then judges them in a fixed order. The descriptor is closed before
 * inspect returns, so the facts are a snapshot that later changes to the file do not reach.
 */
#include "diagnose.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fields.hpp"
#include "recordio.hpp"

namespace loginrec {

void complain(std::string_view message)
{
	std::string line = "loginrec: ";
	append_escaped(line, message);
	line += '\n';
	(void)recordio::write_all(STDERR_FILENO, line);
}

void complain_errno(std::string_view what, int error)
{
	complain(std::string(what) + ": " + std::strerror(error));
}

std::optional<std::string> FileFacts::refusal() const
{
	// Must come first: after a failed open, regular is still false and would give the wrong
	// reason.
	if (!open_error.empty())
		return open_error;
	if (!regular)
		return "not a regular file";
	// A size of 100 leaves 20 bytes over and is refused; an empty file passes.
	if (size % static_cast<std::int64_t>(recordio::record_size) != 0)
		return fmt::format(
		    "size {} is not a whole number of 40-byte records", size);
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
