// What check finds in a record: notes, what the format allows though a
// reader may not expect it, and findings, what is wrong with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "recordio/layout.hpp"

namespace loginrec {

// What a field holds, found in one look at its bytes.
struct FieldFindings {
	std::string_view text;
	// A note: the field fills its width with no terminating zero.
	bool fills_its_width;
	// Bytes other than printable ASCII before its zero.
	bool non_printable;
	// Bytes other than zero after its terminating zero.
	bool bytes_after_its_zero;
};
FieldFindings find_in_field(
    const char *record, const recordio::layout::Field &f);
// The time as it would read in the other byte order, when it looks
// stored in that order: implausible as this host reads it, plausible
// the other way.
std::optional<std::int64_t> time_in_the_other_order(const char *record);

} // namespace loginrec
