// Why the reader gives no record for a file: the tool looks at the file
// the way the reader does and names the first thing that stops it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace loginrec {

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
