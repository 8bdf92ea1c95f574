// Days, clocks and zones: the arithmetic of instants (seconds since
// 1970, UTC) and the calendar days and wall clocks of UTC or the local
// zone (TZ), done in 64 bits without overflow for any instant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loginrec {

inline constexpr std::int64_t seconds_per_day = 86400;
// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z: the instants the
// calendar shows with a four-digit year.
inline constexpr std::int64_t first_shown = -62167219200;
inline constexpr std::int64_t last_shown = 253402300799;
// Their days, since 1970-01-01.
inline constexpr std::int64_t first_shown_day = first_shown / seconds_per_day;
inline constexpr std::int64_t last_shown_day = last_shown / seconds_per_day;

// The zone a time is shown in, and one written without a zone is read
// in: UTC, or the local zone (TZ) when the output is shown in it.
enum class Zone { utc, local };

std::int64_t saturated_add(std::int64_t a, std::int64_t b);
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// A date of the proleptic Gregorian calendar, and the days since
// 1970-01-01 it is; none for a date that does not exist.
struct Date {
	int year;
	unsigned month, day;
};
std::optional<std::int64_t> days_of(Date date);
// For days whose year lies within 0000 to 9999.
Date date_of(std::int64_t days);
// "2026-12-22": the one writer of a date, of the years 0000 to 9999.
char *put_date(char *out, const Date &date);

// Seconds east of UTC in force at t in the local zone; 0 where the
// system cannot tell.
std::int64_t offset_at(std::int64_t t);
// The first instant after t, up to until, whose offset differs from
// t's: until where none does.  The offset is looked at a day apart and
// each difference bisected to its second; a change undone within a day
// is not seen.
std::int64_t next_offset_change(std::int64_t t, std::int64_t until);
// "+01:00", "-00:19:32": an offset as the tool prints it, the seconds
// only for a zone seconds away from UTC, as historic zones are.
char *put_offset(char *out, std::int64_t offset); // room for 9 bytes
std::string offset_text(std::int64_t offset);

// The day, on zone's calendar, of the instant t.
std::int64_t day_of(std::int64_t t, Zone zone);
// Where day (days since 1970-01-01 on zone's calendar) starts: its
// midnight, or where midnight is skipped the first instant after the
// change, or where it repeats the first of the two; INT64_MIN or
// INT64_MAX when beyond 64 bits.
std::int64_t start_of_day(std::int64_t day, Zone zone);
// Where the day after the one t lies in starts: after t unless t is
// INT64_MAX, and INT64_MAX when that is beyond 64 bits.
std::int64_t next_day_start(std::int64_t t, Zone zone);
// The same for a later day: where day, after the one t lies in, starts
// after t.
std::int64_t next_start_of(std::int64_t t, std::int64_t day, Zone zone);
// Where the day t lies in starts.
std::int64_t day_start(std::int64_t t, Zone zone);
// "2026-12-22", the day t lies in on zone's calendar; a day outside the
// years 0000 to 9999 is named by its first second, "@N".
std::string day_name(std::int64_t t, Zone zone);

// The instants at which the local clock shows wall (seconds since
// 1970-01-01T00:00 on that clock): none where a change of offset skips
// it, two where one repeats it; and the offsets in force either side.
struct WallInstants {
	std::vector<std::int64_t> instants;
	std::int64_t before = 0, after = 0;
};
WallInstants local_instants(std::int64_t wall);

} // namespace loginrec
