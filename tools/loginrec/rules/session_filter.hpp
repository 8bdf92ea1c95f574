// Which sessions, boots and events the sessions command shows.
#pragma once

#include <cstdint>
#include <optional>

#include "rules/selection.hpp"
#include "rules/session.hpp"

namespace loginrec {

struct SessionFilter {
	std::optional<std::int64_t> present; // sessions open at this time
	// Reboots, shutdowns and changes of the clock: shown among the
	// sessions, left out, or shown alone.
	enum class SystemRows {
		shown,
		left_out,
		alone
	} system = SystemRows::shown;
};

// Whether s is shown: its fields match, it overlaps the window (an open
// session lasts for ever, an event is an instant) and, when asked, it is
// open at the time present.
bool shown_by(const Session &s, const SessionFilter &filter,
    const FieldFilter &fields, const Window &window);

} // namespace loginrec
