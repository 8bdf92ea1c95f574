#include "rules/record_checks.hpp"

#include <algorithm>
#include <string_view>

#include "byte_tests.hpp"
#include "recordio.hpp"
#include "rules/plausible_time.hpp"

namespace loginrec {

bool fills_its_width(const char *record, const recordio::layout::Field &f)
{
	return recordio::field_view(record, f).size() == f.width;
}

bool has_non_printable_bytes(
    const char *record, const recordio::layout::Field &f)
{
	std::string_view text = recordio::field_view(record, f);
	return !std::all_of(text.begin(), text.end(), recordio::printable);
}

bool has_bytes_after_its_zero(
    const char *record, const recordio::layout::Field &f)
{
	std::string_view text = recordio::field_view(record, f);
	std::string_view after(
	    record + f.offset + text.size(), f.width - text.size());
	return after.find_first_not_of('\0') != std::string_view::npos;
}

std::optional<std::int64_t> time_in_the_other_order(const char *record)
{
	auto native =
	    recordio::record_time(record, recordio::ByteOrder::native);
	auto swapped =
	    recordio::record_time(record, recordio::other_byte_order());
	if (plausible_time(native) || !plausible_time(swapped))
		return std::nullopt;
	return swapped;
}

} // namespace loginrec
