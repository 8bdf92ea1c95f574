#include "text/messages.hpp"

#include <cstring>
#include <unistd.h>

#include "base/file.hpp"
#include "text/escape.hpp"

namespace loginrec {

std::string counted(std::int64_t n, const char *one, const char *many)
{
	return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Unlike a record field, a message goes on past a zero byte.
void complain(std::string_view message)
{
	std::string line = "loginrec: ";
	append_escaped(line, message);
	line += '\n';
	(void)write_all(STDERR_FILENO, line);
}

void complain_errno(std::string_view what, int error)
{
	complain(std::string(what) + ": " + std::strerror(error));
}

} // namespace loginrec
