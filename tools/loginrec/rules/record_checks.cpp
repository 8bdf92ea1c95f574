/*
 * Judges a record's raw bytes: a field by one scan, the time by reading it in both byte orders.
 */
#include "rules/record_checks.hpp"

#include "recordio/field_scan.hpp"
#include "recordio/recordio.hpp"
#include "rules/plausible_time.hpp"

namespace loginrec {

FieldFindings find_in_field(
    const char *record, const recordio::layout::Field &f)
{
	recordio::FieldScan scan = recordio::scan_field(record, f);
	return {scan.text, scan.text.size() == f.width, !scan.printable,
	    !scan.zeros_after};
}

std::optional<std::int64_t> time_in_the_other_order(const char *record)
{
	auto native =
	    recordio::record_time(record, recordio::ByteOrder::native);
	auto swapped =
	    recordio::record_time(record, recordio::other_byte_order());
	// Native order wins when both readings are plausible; a zero time is zero in either order, so
	// it gives nothing.
	if (plausible_time(native) || !plausible_time(swapped))
		return std::nullopt;
	return swapped;
}

} // namespace loginrec
