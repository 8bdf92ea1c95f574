#include "rules/session_filter.hpp"

namespace loginrec {

bool shown(const Session &s, const SessionFilter &f, const FieldFilter &fields,
    const Window &window)
{
	using Rows = SessionFilter::SystemRows;
	if ((s.system && f.system == Rows::left_out) ||
	    (!s.system && f.system == Rows::alone))
		return false;
	if (!fields.matches(record_of(s)))
		return false;
	// An event is an instant: inside the window or not, never present.
	if (s.event)
		return !f.present && window.holds(s.login);
	bool open = s.end == End::open || s.end == End::running;
	if (f.present &&
	    (s.login > *f.present || (!open && *f.present >= s.end_time)))
		return false;
	return (!window.until || s.login <= *window.until) &&
	    (!window.since || open || s.end_time >= *window.since);
}

} // namespace loginrec
