// Showing untrusted record bytes safely, and reading them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// The field's bytes up to its first zero byte or its width.
std::string_view field_bytes(const char *field, std::size_t width);

// Printable ASCII stays as it is; the backslash and every other byte
// become \xHH, so the result is plain ASCII with no control characters.
std::string escape(std::string_view bytes);

// The inverse of escape: \xHH gives that byte, \\ a backslash; any other
// byte stands for itself.  Empty on a malformed escape.
std::optional<std::string> unescape(std::string_view text);

// ISO 8601 in UTC, "2026-12-22T16:09:17Z", or the bare number when the
// calendar cannot show the time as a four-digit year.
std::string format_time(std::int64_t time);

} // namespace loginrec
