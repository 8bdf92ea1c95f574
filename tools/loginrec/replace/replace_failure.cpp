/*
 * Builds the messages of a failed replacement and throws them as ReplaceFailure, which replacing()
 * passes on unaltered.
 */
#include "replace/replace_failure.hpp"

#include <string>

namespace loginrec {
namespace {

constexpr std::string_view nothing_changed = "; nothing changed";

} // namespace

void fail_unchanged(std::string_view target, std::string_view why)
{
	throw ReplaceFailure(Outcome::file_error,
	    std::string(target) + ": " + std::string(why) +
	        std::string(nothing_changed));
}

void fail_replaced(std::string_view target, std::string_view why)
{
	throw ReplaceFailure(
	    Outcome::file_error, std::string(target) + ": " + std::string(why));
}

void fail_as_unchanged(const Failure &f)
{
	std::string_view message = f.what();
	// One full stop goes so that the suffix can follow: "bad line." becomes "bad line; nothing
	// changed". The outcome stays that of f.
	if (message.ends_with('.')) // as a parser's messages do
		message.remove_suffix(1);
	throw ReplaceFailure(
	    f.outcome, std::string(message) + std::string(nothing_changed));
}

} // namespace loginrec
