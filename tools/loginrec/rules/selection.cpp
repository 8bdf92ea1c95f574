/*
 * Judges one raw record by the bytes of its line, name and host, then by a time the caller passes
 * in; nothing is decoded into a record object and no state is kept between calls.
 */
#include "rules/selection.hpp"

#include <algorithm>
#include <string_view>

#include "recordio/recordio.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

bool is_any(const std::vector<std::string> &values, std::string_view field)
{
	return std::find(values.begin(), values.end(), field) != values.end();
}

bool is_any(const std::vector<HostPattern> &patterns, std::string_view host)
{
	return std::any_of(patterns.begin(), patterns.end(),
	    [host](const HostPattern &p) { return p.matches(host); });
}

// Whether a field is one of the values given, if any, and none of those
// given not to be.
template <typename Values>
bool field_matches(
    const Values &only, const Values &not_to_be, std::string_view field)
{
	// An empty list sets no condition; a value given in both lists is refused.
	return (only.empty() || is_any(only, field)) &&
	    (not_to_be.empty() || !is_any(not_to_be, field));
}

} // namespace

bool FieldFilter::matches(const char *record) const
{
	// Only a shortcut: six empty lists would pass field_matches too, but here no field is read.
	if (lines.empty() && names.empty() && hosts.empty() &&
	    not_lines.empty() && not_names.empty() && not_hosts.empty())
		return true;
	return field_matches(lines, not_lines,
	           recordio::field_view(record, layout::line)) &&
	    field_matches(
	        names, not_names, recordio::field_view(record, layout::name)) &&
	    field_matches(
	        hosts, not_hosts, recordio::field_view(record, layout::host));
}

bool RecordSelection::shows(const char *record, std::int64_t time) const
{
	return fields.matches(record) && window.holds(time) &&
	    (free_slots || !recordio::field_view(record, layout::name).empty());
}

bool RecordSelection::shows_zero_record() const
{
	// Judged with empty fields at time 0, so a since of 1 or a name asked for hides it.
	static constexpr char zeros[layout::record_size] = {};
	return shows(zeros, 0);
}

} // namespace loginrec
