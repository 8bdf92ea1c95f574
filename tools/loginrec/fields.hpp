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
void append_escaped(std::string &out, std::string_view bytes);
std::string escape(std::string_view bytes);

// The same for a record field read up to its first zero byte or its
// width, written at out, which has room for 4·width bytes; returns the
// end of what was written.
char *put_escaped_field(char *out, const char *field, std::size_t width);
// The escaped field as the inside of a JSON string, which doubles each
// escape's backslash and writes the double quote as \"; room for
// 5·width bytes.
char *put_json_field(char *out, const char *field, std::size_t width);

// The inverse of escape: \xHH (either case of hex digit) gives that
// byte, \\ a backslash; any other byte stands for itself.  False, or
// empty, on a malformed escape.
bool unescape_into(std::string &out, std::string_view text);
std::optional<std::string> unescape(std::string_view text);

// ISO 8601 in UTC, "2026-12-22T16:09:17Z", or the bare number when the
// calendar cannot show the time with a four-digit year (0000 to 9999).
inline constexpr std::size_t longest_time = 20;
char *put_time(char *out, std::int64_t time); // room for longest_time
std::string format_time(std::int64_t time);

// A time as format_time shows it, or as a number of seconds.
std::optional<std::int64_t> parse_time(std::string_view text);

} // namespace loginrec
