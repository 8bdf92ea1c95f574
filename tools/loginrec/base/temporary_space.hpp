// The one budget of a run's temporary files.  The copies of pipes, FIFOs
// and compressed files, the sessions spooled for --reverse and the lines
// in use written down by the pairing all share it: together they hold at
// most the bound stated (--max-copy, or its default), and at most half
// the space that was free in the temporary directory when the run made
// its first temporary file.  Where that file system tells no size (0
// blocks in all, as a tmpfs of size=0 and some FUSE and network file
// systems say), the stated bound alone applies.
#pragma once

#include <cstdint>
#include <string_view>

namespace loginrec {

// The stated bound unless another is given: far more than any history,
// and far less than a stream without end would fill.
inline constexpr std::int64_t default_max_copy = std::int64_t{1} << 30;

// Starts the run's budget afresh with the stated bound.
void bound_temporary_space(std::int64_t most);

// Measures the free space once, on the run's first temporary file.
void measure_temporary_space(int first_file);

// What the run's temporary files may still take.
std::int64_t temporary_space_left();

// Counts n more bytes written to a temporary file; false once the run's
// files hold more than the budget.
bool spend_temporary_space(std::int64_t n);

// Throws the file failure of a budget spent: "DOING to a temporary file
// in DIR: more than N bytes, WHY", where doing says what was written
// ("<stdin>: copying it").
[[noreturn]] void fail_temporary_space(std::string_view doing);

} // namespace loginrec
