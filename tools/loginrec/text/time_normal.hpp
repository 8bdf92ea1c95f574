// Forms of one meaning that the parser's own forms do not spell, made
// into one of those before the parser reads them: "10pm" into "22:00",
// "20030925T104941" into "2003-09-25T10:49:41", "2026-356" into
// "2026-12-22", "Dec 2026" into "2026-12", "[22/Dec/2026:10:00:01
// +0000]" into "2026-12-22 10:00:01 +0000", "now-1h" into "-1h".  A text
// of no such form is left as it is, so that nothing already read
// changes its instant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace loginrec::time_fields {

struct Normal {
	std::string text;
	// Where the form is plain but its fields are wrong ("13:00 PM"), or
	// it is refused with what to write ("now/d").
	std::optional<std::string> refusal;
};

Normal normalised(std::string_view t);

} // namespace loginrec::time_fields
