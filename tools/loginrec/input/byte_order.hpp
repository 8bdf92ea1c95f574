// The byte order a file's times are read in: as given, or else this
// host's unless the file's own times fit only the other.
#pragma once

#include <optional>
#include <string_view>

#include "input/source.hpp"
#include "recordio/recordio.hpp"
#include "text/notes.hpp"

namespace loginrec {

// What the nonzero times of the whole records in first and last fit:
// one byte order only when none of them is plausible in the other and
// all are in it.
TimesFit judge_times(std::string_view first, std::string_view last);

// Whether the times of the regular file fit only the other byte order.
bool fits_only_the_other_order(const Source &file);

// The order a file's times are read in, and the note the user is to be
// given of it, if any.
struct OrderRead {
	recordio::ByteOrder order;
	std::optional<OrderNote> note;
};

// The order given, noted when every time of the file contradicts it; or
// else the one the file's times fit, noted when that is not this host's.
OrderRead order_to_read(
    const Source &file, std::optional<recordio::ByteOrder> given);

} // namespace loginrec
