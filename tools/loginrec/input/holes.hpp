// The holes of a sparse regular file, which hold zero bytes only and
// take no space on its disk, found by lseek(2) with SEEK_DATA and
// SEEK_HOLE, so that a reader can step over them and a file costs what
// its data costs: "truncate -s 9223372036854775800 f" makes one that
// takes no space and would take years to read.  Where the file system
// tells no holes, a file has none.  The file's offset is left as it was.
#pragma once

#include <cstdint>

namespace loginrec {

// Where the first byte of data at or after at lies, or end when none
// lies before end.
std::int64_t data_from(int fd, std::int64_t at, std::int64_t end);
// Where the first hole at or after at begins, or end when none does
// before it.
std::int64_t hole_from(int fd, std::int64_t at, std::int64_t end);
// Where the data before end ends: the least x, at least floor, such that
// no data lies in [x, end).  Found by bisection, so that stepping back
// over a hole costs a few dozen calls however long it is.
std::int64_t data_end_before(int fd, std::int64_t floor, std::int64_t end);
// Whether any hole lies in [at, end).
bool has_holes(int fd, std::int64_t at, std::int64_t end);

} // namespace loginrec
