// Files in another system's login-record layout, told apart from files
// of 40-byte records before they are listed as garbage.
//
// GNU/Linux systems write 384-byte records: a 32-bit type code (0 to 9)
// at offset 0, a 32-bit process id at 4, the line (32 bytes) at 8, an id
// (4) at 40, the user (32) at 44, the host (256) at 76, then the exit
// status, session, time, address and reserved bytes, numbers in the
// writer's byte order.  Their default path is the same as this reader's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

inline constexpr std::size_t foreign_record_size = 384;

// The number of whole 384-byte records a file of size bytes holds when
// the records at its start, head, look like that layout; empty
// otherwise.
// A file of free slots alone, all zero, is not taken for one.
std::optional<std::int64_t> foreign_records(
    std::string_view head, std::int64_t size);

// The same for the bytes of the open regular file fd from start to its
// size, read without moving its offset.
std::optional<std::int64_t> foreign_records_in(
    int fd, std::int64_t start, std::int64_t size);

// "looks like 5 records of the 384-byte layout ...", for a file of size
// bytes named name, with what reads it on a system of that layout.
std::string foreign_layout_text(std::int64_t size, const std::string &name);

} // namespace loginrec
