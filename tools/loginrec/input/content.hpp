// Regular files that hold no login records at all, told by their first
// bytes before they are read as records: text, JSON lines among it,
// compressed files, and the 384-byte records of GNU/Linux.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/content_text.hpp"

namespace loginrec {

// How much of a file's head is looked at for text or compression.
inline constexpr std::size_t content_looked_at = 4096;

// What head, the first bytes of a file (all of a shorter one), shows it
// to hold when that is not login records: compressed data, or text,
// which has no zero byte where every record has some; empty otherwise.
std::optional<ContentFinding> not_records(std::string_view head);

// GNU/Linux systems write 384-byte records: a 32-bit type code (0 to 9)
// at offset 0, a 32-bit process id at 4, the line (32 bytes) at 8, an id
// (4) at 40, the user (32) at 44, the host (256) at 76, then the exit
// status, session, time, address and reserved bytes, numbers in the
// writer's byte order.  Their default path is the same as this reader's.
inline constexpr std::size_t foreign_record_size = 384;

// The number of whole 384-byte records a file of size bytes holds when
// the records at its start, in head, look like that layout; empty
// otherwise.  A file of free slots alone, all zero, is not taken for one.
std::optional<std::int64_t> foreign_records(
    std::string_view head, std::int64_t size);

} // namespace loginrec
