// What the pairing of a history makes of its records: sessions, boots
// and events.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/choice.hpp"
#include "base/spool.hpp"
#include "recordio/recordio.hpp"

namespace loginrec {

// What the records of a history are, by their line and name: a login
// has a name on a line other than "~", a logout an empty name; on "~",
// a reboot or a shutdown ends every session, and "|", "{" and "}" are
// the clock before and after a change of it.
inline constexpr std::string_view system_line = "~";
inline bool clock_record(std::string_view line)
{
	return line == "|" || line == "{" || line == "}";
}
inline bool ends_every_session(std::string_view line, std::string_view name)
{
	return line == system_line && (name == "reboot" || name == "shutdown");
}
// The line as a number: its bytes up to the first zero, zero-padded, so
// that what follows a terminator does not tell two lines apart.
std::uint64_t line_key(std::string_view line);
// The same of a record's line, taken as one word.
std::uint64_t record_line_key(const char *record);

enum class End : std::uint8_t { logout, gone, crash, down, open, running };

// The words of the ends, as the output and --end name them.
inline constexpr Choice<End> end_choices[] = {
    {"logout", End::logout, "Ended by its logout"},
    {"gone", End::gone, "Its line taken by a later login"},
    {"crash", End::crash, "Cut short by a boot with no shutdown"},
    {"down", End::down, "Ended by a shutdown"},
    {"open", End::open, "Still going on"},
    {"running", End::running, "A boot still running"}};

inline const char *name_of(End end) // "logout", ...
{
	return name_in(end_choices, end);
}

// A session, a boot (from a reboot to the shutdown or crash that ends
// it), or an event (a shutdown, a change of the clock).
struct Session {
	recordio::Bytes record; // the login, the reboot, or the event
	std::int64_t login = 0;
	std::int64_t end_time = 0; // unless open or running
	End end = End::open;
	bool event = false;  // an instant, not a span
	bool system = false; // a boot or a system event, not a user's

	// Whether the span is still going on where the history ends: a
	// session open, a boot running.
	bool open() const
	{
		return !event && (end == End::open || end == End::running);
	}
	// Whether the span has ended, and so has a duration.
	bool ended() const { return !event && !open(); }
	// The seconds from login to end_time, or none when it has not ended
	// or the span does not fit in 64 bits (hostile or corrupt times).
	std::optional<std::int64_t> duration() const
	{
		std::int64_t span = 0;
		if (!ended() || __builtin_sub_overflow(end_time, login, &span))
			return std::nullopt;
		return span;
	}
};

// The bytes of the record s begins with: the login, the reboot or the
// event.
inline const char *record_of(const Session &s)
{
	return reinterpret_cast<const char *>(s.record.data());
}

// Whether s is a user's session, as usage sums them and lastlog finds
// the last: not a boot and not an event of the system.
inline bool is_users_session(const Session &s)
{
	return !s.system && !s.event;
}

// A session put aside in a spill, its fields back to back as this
// process has them, and taken back last first: none when the spill has
// no more.
void put_session(Spill &spill, const Session &s);
std::optional<Session> take_back_session(Spill &spill);

} // namespace loginrec
