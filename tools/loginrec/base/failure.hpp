// How a command ends, and the failures that end it early: each raised
// by one of a few verbs, so that what a failure is is known from its kind
// and never read back from its words.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace loginrec {

// How a command ends; the tool turns it into the exit status.
enum class Outcome {
	ok,
	file_error, // a file that cannot be opened, read or written
	bad_input,  // bad content or usage
};

struct Failure : std::runtime_error {
	Failure(Outcome outcome, const std::string &message)
	    : std::runtime_error(message), outcome(outcome)
	{}

	// The same failure, its message after "prefix: ".
	Failure of(std::string_view prefix) const;
	// The same failure, its message followed by more.
	Failure adding(std::string_view more) const;

	Outcome outcome;
};

// "FILE: WHY": a file that cannot be opened, read or used; or the
// whole message that says so.
[[noreturn]] void fail_file(std::string_view file, std::string_view why);
[[noreturn]] void fail_file(std::string_view message);
// "WHAT: the error's description", a file_error.
[[noreturn]] void fail_system(std::string_view what, int error);
// Bad input or usage.
[[noreturn]] void fail_input(std::string_view message);
// The standard output could not be written.
[[noreturn]] void fail_output(int error);

} // namespace loginrec
