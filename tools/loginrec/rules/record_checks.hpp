// What check finds in a record: notes, what the format allows though a
// reader may not expect it, and findings, what is wrong with it.
#pragma once

#include <cstdint>
#include <optional>

#include "layout.hpp"

namespace loginrec {

// A note: the field fills its width with no terminating zero.
bool fills_its_width(const char *record, const recordio::layout::Field &f);
// The field holds bytes other than printable ASCII before its zero.
bool has_non_printable_bytes(
    const char *record, const recordio::layout::Field &f);
// The field holds bytes other than zero after its terminating zero.
bool has_bytes_after_its_zero(
    const char *record, const recordio::layout::Field &f);
// The time as it would read in the other byte order, when it looks
// stored in that order: implausible as this host reads it, plausible
// the other way.
std::optional<std::int64_t> time_in_the_other_order(const char *record);

} // namespace loginrec
