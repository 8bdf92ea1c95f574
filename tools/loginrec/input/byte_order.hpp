// The byte order a file's times are read in when none is given: this
// host's, unless the file's own times fit only the other.
#pragma once

#include <optional>
#include <string>

#include "input/reader_rules.hpp"
#include "recordio.hpp"

namespace loginrec {

// "big" or "little", as --byte-order takes it.
const char *order_name(recordio::ByteOrder order);

// Whether the times of the regular file fit only the other byte order:
// no nonzero time of the records looked at (its first and its last
// block) lies from 1970 to 2105 in this host's order, and all do in the
// other.  Not for a stream, which cannot be looked at before it is read.
bool fits_only_the_other_order(const RecordFile &file);

// The order given, or else the one the file's times fit, said in one
// line on the standard error when that is not this host's.
recordio::ByteOrder order_to_read(
    const RecordFile &file, std::optional<recordio::ByteOrder> given);

} // namespace loginrec
