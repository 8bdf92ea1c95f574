#include "text/time_parse.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <utility>

namespace loginrec {
namespace {

constexpr const char *not_a_time = "not a time: see TIMES in loginrec(1)";

TimeReading refused(std::string problem)
{
	return {std::nullopt, false, std::move(problem)};
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

bool all_digits(std::string_view t)
{
	return !t.empty() && std::all_of(t.begin(), t.end(), is_digit);
}

// Exactly width decimal digits at the start of t, which loses them.
std::optional<int> take_digits(std::string_view &t, std::size_t width)
{
	if (t.size() < width || !all_digits(t.substr(0, width)))
		return std::nullopt;
	int value = 0;
	for (std::size_t i = 0; i < width; i++)
		value = value * 10 + (t[i] - '0');
	t.remove_prefix(width);
	return value;
}

bool take(std::string_view &t, char c)
{
	if (t.empty() || t[0] != c)
		return false;
	t.remove_prefix(1);
	return true;
}

// A day and a second of it on some clock, whether the instant lies
// within that second, and the offset the text gave, if any.
struct Wall {
	std::int64_t days = 0;
	std::int64_t second = 0;
	bool fraction = false;
	bool day_only = false;
	std::optional<std::int64_t> offset;
};

// What a part of the text gave: the wall, or why not.
struct Part {
	std::optional<Wall> wall;
	std::string problem = not_a_time;
};

// ".284" or ",5" after the seconds: whether any digit is not zero; none
// for a separator without digits.
std::optional<bool> take_fraction(std::string_view &t)
{
	if (t.empty() || (t[0] != '.' && t[0] != ','))
		return false;
	std::size_t end = 1;
	while (end < t.size() && is_digit(t[end]))
		end++;
	if (end == 1)
		return std::nullopt;
	bool nonzero = std::any_of(t.begin() + 1,
	    t.begin() + static_cast<std::ptrdiff_t>(end),
	    [](char c) { return c != '0'; });
	t.remove_prefix(end);
	return nonzero;
}

// "hh:mm" or "hh:mm:ss", with a fraction of a second after the seconds:
// the seconds into the day, into wall; or why not.
std::optional<std::string> take_clock(std::string_view &t, Wall &wall)
{
	auto h = take_digits(t, 2);
	if (!h || !take(t, ':'))
		return not_a_time;
	auto mi = take_digits(t, 2);
	std::optional<int> sec = 0;
	if (!t.empty() && t[0] == ':') {
		t.remove_prefix(1);
		sec = take_digits(t, 2);
	}
	if (!mi || !sec)
		return not_a_time;
	auto fraction = take_fraction(t);
	if (!fraction)
		return not_a_time;
	if (*h == 24 && *mi == 0 && *sec == 0 && !*fraction)
		return "24:00 is not taken: give 00:00 of the next day";
	if (*sec == 60)
		return "a leap second (:60) is not taken";
	if (*h > 23 || *mi > 59 || *sec > 59)
		return not_a_time;
	wall.second = std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *sec;
	wall.fraction = *fraction;
	return std::nullopt;
}

// What follows a clock: nothing, or a zone, after a space or not: "Z",
// "UTC", or an offset east of UTC, "+01:00", "+0100", "+01" or with its
// seconds, "+00:19:32", under 24 hours.
std::optional<std::string> take_zone(std::string_view t, Wall &wall)
{
	if (t.empty())
		return std::nullopt;
	take(t, ' ');
	if (t == "Z" || t == "UTC") {
		wall.offset = 0;
		return std::nullopt;
	}
	if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
		    return std::isalpha(static_cast<unsigned char>(c)) != 0;
	    }))
		return "a zone's name is not taken: give its offset, as +01:00";
	char sign = t.empty() ? '\0' : t[0];
	if (sign != '+' && sign != '-')
		return not_a_time;
	t.remove_prefix(1);
	auto h = take_digits(t, 2);
	std::optional<int> mi = 0, sec = 0;
	if (take(t, ':')) {
		mi = take_digits(t, 2);
		if (take(t, ':'))
			sec = take_digits(t, 2);
	} else if (!t.empty()) {
		mi = take_digits(t, 2);
	}
	if (!h || !mi || !sec || !t.empty() || *mi > 59 || *sec > 59)
		return not_a_time;
	if (*h > 23)
		return "an offset is under 24 hours";
	std::int64_t east =
	    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *sec;
	wall.offset = sign == '-' ? -east : east;
	return std::nullopt;
}

// A date, then "T" or a space and a clock, then a zone.
Part calendar_time(std::string_view t, bool compact)
{
	Part part;
	std::optional<int> y = take_digits(t, 4);
	if (!compact && !take(t, '-'))
		return part;
	std::optional<int> mo = take_digits(t, 2);
	if (!compact && !take(t, '-'))
		return part;
	std::optional<int> d = take_digits(t, 2);
	if (!y || !mo || !d)
		return part;
	auto days = days_of(
	    {*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d)});
	if (!days)
		return part;
	Wall wall;
	wall.days = *days;
	if (t.empty()) {
		wall.day_only = true;
		part.wall = wall;
		return part;
	}
	if (compact) {
		// hhmmss, as "hh:mm:ss" without its colons.
		auto h = take_digits(t, 2), mi = take_digits(t, 2),
		     s = take_digits(t, 2);
		if (!h || !mi || !s || !t.empty() || *h > 23 || *mi > 59 ||
		    *s > 59)
			return part;
		wall.second =
		    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *s;
		part.wall = wall;
		return part;
	}
	if (!take(t, 'T') && !take(t, ' '))
		return part;
	if (auto problem = take_clock(t, wall)) {
		part.problem = *problem;
		return part;
	}
	if (auto problem = take_zone(t, wall)) {
		part.problem = *problem;
		return part;
	}
	part.wall = wall;
	return part;
}

TimeReading instant_of(std::string_view text, const Wall &w, Zone zone)
{
	std::int64_t wall = w.days * seconds_per_day + w.second;
	if (w.offset)
		return {wall - *w.offset, w.fraction, ""};
	if (zone == Zone::utc)
		return {wall, w.fraction, ""};
	if (w.day_only)
		return {start_of_day(w.days, zone), false, ""};
	WallInstants at = local_instants(wall);
	std::string shown(text);
	if (at.instants.size() == 1)
		return {at.instants[0], w.fraction, ""};
	if (at.instants.empty())
		return refused("the local clock skips " + shown +
		    " (it moves from " + offset_text(at.before) + " to " +
		    offset_text(at.after) + " then): give an offset");
	return refused("the local clock shows " + shown + " twice: add " +
	    offset_text(at.before) + " or " + offset_text(at.after) +
	    " to choose");
}

// The units of a relative time, and their seconds.
struct Unit {
	std::string_view name;
	std::int64_t seconds;
};
constexpr std::int64_t minute = 60, hour = 3600, week = 7 * seconds_per_day;
constexpr Unit units[] = {{"s", 1}, {"sec", 1}, {"secs", 1}, {"second", 1},
    {"seconds", 1}, {"m", minute}, {"min", minute}, {"mins", minute},
    {"minute", minute}, {"minutes", minute}, {"h", hour}, {"hr", hour},
    {"hrs", hour}, {"hour", hour}, {"hours", hour}, {"d", seconds_per_day},
    {"day", seconds_per_day}, {"days", seconds_per_day}, {"w", week},
    {"week", week}, {"weeks", week}};
constexpr std::string_view unfixed_units[] = {
    "mo", "mon", "mons", "month", "months", "y", "yr", "yrs", "year", "years"};

// "-5min", "+2 h", "3 days ago": seconds from now, or why not; none when
// the text is not of that shape.
std::optional<TimeReading> relative_time(std::string_view t, std::int64_t now)
{
	bool ago = t.ends_with(" ago");
	if (ago)
		t.remove_suffix(4);
	char sign = ago ? '-' : t.empty() ? '\0' : t[0];
	if (!ago && sign != '+' && sign != '-')
		return std::nullopt;
	if (!ago)
		t.remove_prefix(1);
	std::size_t digits = 0;
	while (digits < t.size() && is_digit(t[digits]))
		digits++;
	std::string_view number = t.substr(0, digits), unit = t.substr(digits);
	if (number.empty())
		return std::nullopt;
	if (unit.starts_with(' '))
		unit.remove_prefix(1);
	if (unit.empty() && ago)
		return std::nullopt;
	if (unit.empty()) {
		std::string hint = "add a unit: ";
		hint += sign;
		hint += number;
		return refused(hint + "min");
	}
	if (std::find(std::begin(unfixed_units), std::end(unfixed_units),
	        unit) != std::end(unfixed_units))
		return refused("months and years have no fixed length: give "
		               "days or weeks");
	auto known = std::find_if(std::begin(units), std::end(units),
	    [&](const Unit &u) { return u.name == unit; });
	if (known == std::end(units))
		return std::nullopt;
	std::int64_t n = 0, seconds = 0, t_now = 0;
	auto [end, error] =
	    std::from_chars(number.data(), number.data() + number.size(), n);
	if (error != std::errc{} ||
	    __builtin_mul_overflow(n, known->seconds, &seconds) ||
	    __builtin_add_overflow(
	        now, sign == '-' ? -seconds : seconds, &t_now))
		return refused("too far from now");
	return TimeReading{t_now, false, ""};
}

// "@1797955757", "@-5", "@1348331662.234567", or 9 to 13 digits bare, as
// date +%s prints: seconds since 1970.
std::optional<TimeReading> seconds_time(std::string_view t)
{
	bool marked = take(t, '@');
	bool negative = marked && take(t, '-');
	std::size_t digits = 0;
	while (digits < t.size() && is_digit(t[digits]))
		digits++;
	std::string_view whole = t.substr(0, digits);
	t.remove_prefix(digits);
	auto fraction = take_fraction(t);
	if (whole.empty() || !fraction || !t.empty())
		return std::nullopt;
	if (!marked && (whole.size() < 9 || whole.size() > 13))
		return std::nullopt;
	std::uint64_t n = 0;
	auto [end, error] =
	    std::from_chars(whole.data(), whole.data() + whole.size(), n);
	constexpr auto most = static_cast<std::uint64_t>(INT64_MAX);
	if (error != std::errc{} || n > most + (negative ? 1 : 0))
		return refused("seconds beyond 64 bits");
	if (!negative)
		return TimeReading{static_cast<std::int64_t>(n), *fraction, ""};
	// -N.f lies within the second before -N.
	if (*fraction && n == most + 1)
		return refused("seconds beyond 64 bits");
	auto t_n =
	    static_cast<std::int64_t>(-static_cast<std::int64_t>(n - 1) - 1);
	return TimeReading{*fraction ? t_n - 1 : t_n, *fraction, ""};
}

// Why a bare number is no time, and what to write instead.
std::string bare_number_problem(std::string_view t)
{
	std::string hint =
	    "write @" + std::string(t) + " for seconds since 1970";
	if (t.size() == 4)
		return hint + ", or " + std::string(t) + "-01-01";
	if (t.size() == 6 && t.substr(4) >= "01" && t.substr(4) <= "12")
		return hint + ", or " + std::string(t.substr(0, 4)) + "-" +
		    std::string(t.substr(4)) + "-01";
	return hint;
}

bool starts_with_a_weekday(std::string_view t)
{
	constexpr std::string_view days[] = {
	    "mon", "tue", "wed", "thu", "fri", "sat", "sun"};
	std::string word;
	for (char c : t) {
		if (!std::isalpha(static_cast<unsigned char>(c)))
			break;
		word += static_cast<char>(
		    std::tolower(static_cast<unsigned char>(c)));
	}
	return word.size() >= 3 && word.size() < t.size() &&
	    std::find(std::begin(days), std::end(days),
	        std::string_view(word).substr(0, 3)) != std::end(days);
}

// The forms people bring from elsewhere that are not taken, said so.
std::optional<std::string> known_refusal(std::string_view t)
{
	if (starts_with_a_weekday(t))
		return "a weekday is not taken: give the date alone";
	std::string_view date =
	    t.substr(0, std::min(t.size(), t.find_first_of("T ")));
	auto shaped = [&](std::string_view shape) {
		return date.size() == shape.size() &&
		    std::equal(shape.begin(), shape.end(), date.begin(),
		        [](char s, char c) {
			        return s == '9' ? is_digit(c) : s == c;
		        });
	};
	if (shaped("99-99-99") || shaped("99/99/99"))
		return "write the year with four digits";
	if (shaped("9999-W99") || shaped("9999-W99-9") || shaped("9999W99") ||
	    shaped("9999W999"))
		return "an ISO week date is not taken: give the date";
	if (shaped("9999-999"))
		return "a day of the year is not taken: give the date";
	return std::nullopt;
}

} // namespace

TimeReading read_time(std::string_view text, Zone zone, std::int64_t now)
{
	if (text == "now")
		return {now, false, ""};
	std::int64_t today = day_of(now, zone);
	for (auto [name, day] :
	    {std::pair{"today", today}, std::pair{"yesterday", today - 1},
	        std::pair{"tomorrow", today + 1}})
		if (text == name)
			return {start_of_day(day, zone), false, ""};
	if (auto reading = seconds_time(text))
		return *reading;
	if (auto reading = relative_time(text, now))
		return *reading;
	if (auto problem = known_refusal(text))
		return refused(*problem);
	bool compact =
	    (text.size() == 8 || text.size() == 14) && all_digits(text);
	if (all_digits(text) && !compact)
		return refused(bare_number_problem(text));
	Part part;
	if (text.size() > 2 && text[2] == ':') {
		Wall wall;
		wall.days = today;
		std::string_view rest = text;
		if (auto problem = take_clock(rest, wall))
			part.problem = *problem;
		else if (rest.empty())
			part.wall = wall;
	} else {
		part = calendar_time(text, compact);
	}
	if (!part.wall)
		return refused(part.problem);
	return instant_of(text, *part.wall, zone);
}

std::optional<std::int64_t> parse_time(
    std::string_view text, Zone zone, std::int64_t now)
{
	return read_time(text, zone, now).time;
}

std::string time_problem(std::string_view text, Zone zone, std::int64_t now)
{
	TimeReading r = read_time(text, zone, now);
	return r.problem.empty() ? not_a_time : r.problem;
}

} // namespace loginrec
