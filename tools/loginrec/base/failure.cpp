/*
 * Builds the messages of failures and throws them. System and output errors pass through the
 * two-part fail_file and so end as file_error; of and adding leave the original untouched and
 * return a new Failure with the same outcome.
 */
#include "base/failure.hpp"

#include <cstring>

namespace loginrec {
namespace {

std::string joined(std::string_view a, std::string_view b)
{
	std::string text(a);
	text += ": ";
	text += b;
	return text;
}

} // namespace

Failure Failure::of(std::string_view prefix) const
{
	return Failure(outcome, joined(prefix, what()));
}

Failure Failure::adding(std::string_view more) const
{
	return Failure(outcome, what() + std::string(more));
}

void fail_file(std::string_view file, std::string_view why)
{
	throw Failure(Outcome::file_error, joined(file, why));
}

void fail_file(std::string_view message)
{
	throw Failure(Outcome::file_error, std::string(message));
}

void fail_system(std::string_view what, int error)
{
	// With ENOENT and what "x" the message reads "x: No such file or directory".
	fail_file(what, std::strerror(error));
}

void fail_input(std::string_view message)
{
	throw Failure(Outcome::bad_input, std::string(message));
}

void fail_output(int error)
{
	fail_system("standard output", error);
}

} // namespace loginrec
