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

// The time at the front of a line pasted whole, normalised: a mail
// header's "Date: Tue, 22 Dec 2026 10:00:01 +0000", a syslog line's "Dec
// 22 10:00:01 host sshd[12]: ...", one after the priority of RFC 5424
// or 3164 ("<34>1 2026-12-22T10:00:01Z host ..."), or the journal's
// "2026-12-22T10:00:01+0000 host ..."; none for a text of no such line.
std::optional<std::string> time_of_a_line(std::string_view t);

} // namespace loginrec::time_fields
