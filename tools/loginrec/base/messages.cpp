/*
 * Words the tool's messages, then either throws them as a Failure or writes them to the standard
 * error.
 */
#include "base/messages.hpp"

#include <cstring>
#include <unistd.h>

#include "text/escape.hpp"
#include "base/io.hpp"

namespace loginrec {

void fail_input(const std::string &message)
{
	throw Failure(Outcome::bad_input, message);
}

void fail_system(const std::string &what, int error)
{
	throw Failure(Outcome::file_error, what + ": " + std::strerror(error));
}

std::string counted(std::int64_t n, const char *one, const char *many)
{
	// Only 1 takes the singular; 0 takes many.
	return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Unlike a record field, a message goes on past a zero byte.
void complain(std::string_view message)
{
	std::string line = "loginrec: ";
	// Only message is escaped; the prefix and the closing newline are the tool's own.
	append_escaped(line, message);
	line += '\n';
	(void)write_all(STDERR_FILENO, line);
}

void complain_errno(std::string_view what, int error)
{
	complain(std::string(what) + ": " + std::strerror(error));
}

} // namespace loginrec
