#include "rules/selection.hpp"

#include <algorithm>
#include <string_view>

#include "recordio/recordio.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

bool any_is(const std::vector<std::string> &values, std::string_view field)
{
	return values.empty() ||
	    std::find(values.begin(), values.end(), field) != values.end();
}

} // namespace

bool FieldFilter::matches(const char *record) const
{
	if (lines.empty() && names.empty() && hosts.empty())
		return true;
	return any_is(lines, recordio::field_view(record, layout::line)) &&
	    any_is(names, recordio::field_view(record, layout::name)) &&
	    any_is(hosts, recordio::field_view(record, layout::host));
}

bool RecordSelection::shows(const char *record, std::int64_t time) const
{
	return fields.matches(record) && window.holds(time) &&
	    (free_slots || !recordio::field_view(record, layout::name).empty());
}

bool RecordSelection::shows_zero_record() const
{
	static constexpr char zeros[layout::record_size] = {};
	return shows(zeros, 0);
}

} // namespace loginrec
