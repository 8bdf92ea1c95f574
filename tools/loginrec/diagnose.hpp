// What the tool tells its user on the standard error, and why the reader
// gives no record for a file: the tool looks at the file the way the
// reader does and names the first thing that stops it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// Prints "loginrec: MESSAGE" as one line on the standard error, with
// every byte of the message escaped as the tool escapes record fields:
// messages carry file names, input and library texts as they came.
void complain(std::string_view message);
// "loginrec: WHAT: the error's description".
void complain_errno(std::string_view what, int error);

struct FileFacts {
	std::string open_error; // set when the file could not be opened
	bool regular = false;
	std::int64_t size = 0;

	// Why the reader refuses the file; empty when it accepts it.
	std::optional<std::string> refusal() const;
};

inline constexpr const char *name_refused =
    "name refused by the reader (empty, longer than 1023 bytes, or ending "
    "in 'x')";

FileFacts inspect(const std::string &path);

} // namespace loginrec
