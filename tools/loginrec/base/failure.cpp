#include "base/failure.hpp"

#include <cstring>

namespace loginrec {
namespace {

constexpr std::string_view nothing_changed = "; nothing changed";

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
	return Failure(outcome, joined(prefix, what()), change);
}

Failure Failure::adding(std::string_view more) const
{
	return Failure(outcome, what() + std::string(more), change);
}

Failure Failure::unchanged() const
{
	if (change != Change::unsaid)
		return *this;
	std::string_view message = what();
	if (message.ends_with('.')) // as a parser's messages do
		message.remove_suffix(1);
	return Failure(outcome,
	    std::string(message) + std::string(nothing_changed),
	    Change::nothing);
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

void fail_unchanged(std::string_view target, std::string_view why)
{
	throw Failure(Outcome::file_error,
	    joined(target, why) + std::string(nothing_changed),
	    Change::nothing);
}

void fail_replaced(std::string_view target, std::string_view why)
{
	throw Failure(
	    Outcome::file_error, joined(target, why), Change::replaced);
}

} // namespace loginrec
