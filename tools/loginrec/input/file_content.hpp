// Regular files that hold no login records at all, told by their first
// bytes before they are read as records: text, JSON lines among it, and
// compressed files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// How much of a file is looked at.
inline constexpr std::size_t content_looked_at = 4096;

// What head, the first bytes of a file (all of a shorter one), shows it
// to be when that is not login records, with the command that makes it
// readable; empty otherwise.  name is the file as the user named it,
// "-" for standard input.
std::optional<std::string> not_records(
    std::string_view head, const std::string &name);

// The same for the bytes of the open regular file fd from start to
// size, read without moving its offset.
std::optional<std::string> not_records_in(
    int fd, std::int64_t start, std::int64_t size, const std::string &name);

} // namespace loginrec
