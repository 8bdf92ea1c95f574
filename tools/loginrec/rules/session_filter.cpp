#include "rules/session_filter.hpp"

#include <climits>

namespace loginrec {

bool shown_by(const Session &s, const SessionFilter &f,
    const FieldFilter &fields, const Window &window)
{
	using Rows = SessionFilter::SystemRows;
	if ((s.system && f.system == Rows::left_out) ||
	    (!s.system && f.system == Rows::alone))
		return false;
	if (!f.ends.matches(s) || !fields.matches(record_of(s)))
		return false;
	// An event is an instant: inside the window or not, never present.
	if (s.event)
		return !f.present && window.holds(s.login);
	if (f.present &&
	    (s.login > *f.present || (!s.open() && *f.present >= s.end_time)))
		return false;
	return window.overlaps(s.login, s.open() ? INT64_MAX : s.end_time);
}

} // namespace loginrec
