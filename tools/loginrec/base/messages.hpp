// What the tool tells its user on the standard error, and the failures
// that end a command.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace loginrec {

// How a command ends; main turns it into the exit status.
enum class Outcome {
	ok,
	file_error, // a file that cannot be opened, read or written
	bad_input,  // bad content or usage
};

// A failure that ends the command, with the message that says why.
struct Failure : std::runtime_error {
	Failure(Outcome outcome, const std::string &message)
	    : std::runtime_error(message), outcome(outcome)
	{}
	Outcome outcome;
};

[[noreturn]] void fail_input(const std::string &message);
// "WHAT: the error's description", a file_error.
[[noreturn]] void fail_system(const std::string &what, int error);

// "1 record", "2 records": n and the word for as many.
std::string counted(std::int64_t n, const char *one, const char *many);

// Prints "loginrec: MESSAGE" as one line on the standard error, with
// every byte of the message escaped as the tool escapes record fields:
// messages carry file names, input and library texts as they came.
void complain(std::string_view message);
// "loginrec: WHAT: the error's description".
void complain_errno(std::string_view what, int error);

} // namespace loginrec
