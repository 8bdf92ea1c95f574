// The tool's account of why the reader gives no record for a file: it
// looks at the file as the reader does and names the first thing that
// stops it.  The name rule is checked against utmpname() by the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// The reader takes a path that is not empty, fits its 1024-byte buffer
// with the terminator, and does not end in a lowercase 'x'.
bool reader_takes_name(std::string_view path);

inline constexpr const char *name_refused =
    "name refused by the reader (empty, longer than 1023 bytes, or ending "
    "in 'x')";

struct FileFacts {
	std::string open_error; // set when the file could not be opened
	bool regular = false;
	std::int64_t size = 0;

	// Why the reader refuses the file; empty when it accepts it.
	std::optional<std::string> refusal() const;
};

FileFacts inspect(const std::string &path);

} // namespace loginrec
