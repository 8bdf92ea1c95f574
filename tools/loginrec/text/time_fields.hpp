// The pieces of a written time, each read off the front of a text, and
// each refused naming the field that is wrong: digits, dates, clocks
// with a fraction of their last unit, and zones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec::time_fields {

// A refusal, or none where the piece was read.
using Problem = std::optional<std::string>;

inline constexpr const char *not_a_time =
    "not a time: see TIMES in loginrec(1)";

// A time as written: a day and a second of it on some clock, the
// fraction of a second after it (its decimal digits, none trailing
// zero), and the offset the text gave, if any, or the zone the zone
// database names ("Asia/Tokyo") whose clock it is.
struct Wall {
	std::int64_t days = 0;
	std::int64_t second = 0;
	std::string fraction;
	bool day_only = false;
	std::optional<std::int64_t> offset;
	std::string zone_name;
};

bool is_digit(char c);
bool is_letter(char c);
bool all_digits(std::string_view t);
// Whether a and b are the same letters, whatever their case.
bool same_word(std::string_view a, std::string_view b);
// Takes c off the front of t, if it is there.
bool take(std::string_view &t, char c);
// Exactly width decimal digits off the front of t.
std::optional<int> take_digits(std::string_view &t, std::size_t width);
// The letters at the front of t, taken off it.
std::string_view take_word(std::string_view &t);
// ".284" or ",5" off the front of t: the digits of a decimal fraction,
// none trailing zero, into digits (none without a separator); false
// for a separator without digits.
bool take_fraction(std::string_view &t, std::string &digits);
// Whether t is shape, a 9 in it standing for any digit: "9999-W99".
bool has_shape(std::string_view t, std::string_view shape);

// t without the spaces, tabs and line ends around it.
std::string_view trimmed(std::string_view t);
// text for a message: cut to a few dozen bytes; and quoted.
std::string shortened(std::string_view text);
std::string quoted(std::string_view text);
// The refusal of what follows a time that should have ended.
std::string unexpected(std::string_view rest);

// The days since 1970-01-01 of the date, or why there is none
// ("no month 13", "2026 has no 29 February").
Problem date_days(int year, int month, int day, std::int64_t &days);
// "January" for 1.
std::string_view month_name(int month);
// 1 for "Jan" or "January", in any case; 0 for any other word.
int month_number(std::string_view word);
// 0 for "Mon" or "Monday", in any case, to 6 for Sunday; -1 otherwise.
int weekday_number(std::string_view word);
std::string_view weekday_name(std::int64_t weekday);

// "hh:mm" or "hh:mm:ss", then a fraction of the last unit written
// (".5" after the minutes is 30 seconds): its second of the day and
// fraction into wall.
Problem take_clock(std::string_view &t, Wall &wall);
// What follows a clock, the rest of the text: nothing, or a zone, after
// a space or not: "Z", "UTC", "GMT" or "UT" in any case, or an offset
// east of UTC, "+01:00", "+0100", "+01" or with its seconds,
// "+00:19:32", under 24 hours, or a name of the zone database.  A
// zone's abbreviation is refused (most are ambiguous), with the offsets
// it stands for.
Problem take_zone(std::string_view t, Wall &wall);

} // namespace loginrec::time_fields
