#include "text/time_parse.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <fmt/format.h>
#include <iterator>
#include <utility>

#include "base/local_zone.hpp"
#include "text/time_fields.hpp"
#include "text/time_forms.hpp"
#include "text/time_hints.hpp"
#include "text/time_normal.hpp"

namespace loginrec {
namespace {

using namespace time_fields;

TimeReading refused(std::string problem)
{
	return {std::nullopt, "", std::move(problem)};
}

// The instants at which the clock wall was written on shows it: the
// zone it names, or the local one.
Problem wall_instants(const Wall &w, std::int64_t wall, WallInstants &at)
{
	if (w.zone_name.empty()) {
		at = local_instants(wall);
		return std::nullopt;
	}
	return in_named_zone(w.zone_name, [&] { at = local_instants(wall); });
}

TimeReading instant_of(std::string_view text, const Wall &w, Zone zone)
{
	std::int64_t wall = w.days * seconds_per_day + w.second;
	bool named = !w.zone_name.empty();
	if (w.offset)
		return {wall - *w.offset, w.fraction, ""};
	if (zone == Zone::utc && !named)
		return {wall, w.fraction, ""};
	if (w.day_only && !named)
		return {start_of_day(w.days, zone), "", ""};
	WallInstants at;
	if (Problem problem = wall_instants(w, wall, at))
		return refused(*problem);
	if (at.instants.size() == 1)
		return {at.instants[0], w.fraction, ""};
	std::string shown = shortened(text);
	std::string clock = named ? "the clock" : "the local clock";
	if (at.instants.empty())
		return refused(clock + " skips " + shown + " (it moves from " +
		    offset_text(at.before) + " to " + offset_text(at.after) +
		    " then): give an offset");
	std::string choice =
	    offset_text(at.before) + " or " + offset_text(at.after);
	if (named)
		return refused(clock + " shows " + shown + " twice: for " +
		    w.zone_name + " write " + choice);
	return refused(
	    clock + " shows " + shown + " twice: add " + choice + " to choose");
}

// "now"; "today", "yesterday", "tomorrow", their start or a clock on
// them ("today 10:30").
std::optional<TimeReading> keyword_time(
    std::string_view t, Zone zone, std::int64_t now)
{
	if (t == "now")
		return TimeReading{now, "", ""};
	for (auto [name, days] : {std::pair{"today", 0},
	         std::pair{"yesterday", -1}, std::pair{"tomorrow", 1}}) {
		std::string_view rest = t;
		// A name matches in lower case only. After a name, anything but the end or a space ends in
		// none, so that later readers may still try the text.
		if (!rest.starts_with(name))
			continue;
		rest.remove_prefix(std::string_view(name).size());
		// The day is moved as a calendar day and only then turned into an instant, so a day of 23
		// or 25 hours between does not shift the result.
		if (rest.empty())
			return TimeReading{
			    start_of_day(day_of(now, zone) + days, zone), "",
			    ""};
		if (!take(rest, ' '))
			continue;
		Wall wall;
		if (auto problem = clock_form(rest, zone, now, days, wall))
			return refused(*problem);
		return instant_of(t, wall, zone);
	}
	return std::nullopt;
}

// The units of a span, and their seconds.
struct Unit {
	std::string_view name;
	std::int64_t seconds;
};
// A day in a span is 86400 seconds even across a change of the clock: "-1d" keeps the distance
// from now, not the time the clock shows.
constexpr std::int64_t minute = 60, hour = 3600, week = 7 * seconds_per_day;
constexpr Unit units[] = {{"s", 1}, {"sec", 1}, {"secs", 1}, {"second", 1},
    {"seconds", 1}, {"m", minute}, {"min", minute}, {"mins", minute},
    {"minute", minute}, {"minutes", minute}, {"h", hour}, {"hr", hour},
    {"hrs", hour}, {"hour", hour}, {"hours", hour}, {"d", seconds_per_day},
    {"day", seconds_per_day}, {"days", seconds_per_day}, {"w", week},
    {"week", week}, {"weeks", week}};
constexpr std::string_view unfixed_units[] = {
    "mo", "mon", "mons", "month", "months", "y", "yr", "yrs", "year", "years"};

// n units and a decimal fraction of one (its digits), in seconds: none
// where that is beyond 64 bits or no whole number of seconds.
struct SpanSeconds {
	std::optional<std::int64_t> seconds;
	bool whole = true;
};

SpanSeconds span_seconds(
    std::string_view whole, std::string_view fraction, std::int64_t unit)
{
	std::int64_t n = 0, seconds = 0;
	auto [end, error] =
	    std::from_chars(whole.data(), whole.data() + whole.size(), n);
	if (error != std::errc{} || __builtin_mul_overflow(n, unit, &seconds))
		return {std::nullopt, true};
	// Nine digits of a fraction of a week still fit in 64 bits.
	std::int64_t part = 0, scale = 1;
	for (char c : fraction.substr(0, 9)) {
		part = part * 10 + (c - '0');
		scale *= 10;
	}
	bool exact =
	    fraction.find_first_not_of('0', 9) == std::string_view::npos;
	if (!exact || part * unit % scale != 0)
		return {std::nullopt, false};
	if (__builtin_add_overflow(seconds, part * unit / scale, &seconds))
		return {std::nullopt, true};
	return {seconds, true};
}

// "5min", "2 h", "1.5 hours": the seconds of one term of a span, off
// the front of t; none when t holds no such term, and a refusal for one
// that is refused.
std::optional<TimeReading> take_term(std::string_view &t)
{
	std::string_view all = t;
	std::size_t digits = 0;
	while (digits < t.size() && is_digit(t[digits]))
		digits++;
	std::string_view number = t.substr(0, digits);
	t.remove_prefix(digits);
	std::string_view fraction;
	if (take(t, '.')) {
		std::size_t more = 0;
		while (more < t.size() && is_digit(t[more]))
			more++;
		fraction = t.substr(0, more);
		t.remove_prefix(more);
		if (fraction.empty())
			return std::nullopt;
	}
	take(t, ' ');
	std::string_view unit = take_word(t);
	if (number.empty() || unit.empty())
		return std::nullopt;
	if (std::find(std::begin(unfixed_units), std::end(unfixed_units),
	        unit) != std::end(unfixed_units))
		return refused("months and years have no fixed length: give "
		               "days or weeks");
	auto known = std::find_if(std::begin(units), std::end(units),
	    [&](const Unit &u) { return u.name == unit; });
	if (known == std::end(units))
		return std::nullopt;
	SpanSeconds span = span_seconds(number, fraction, known->seconds);
	if (!span.whole)
		return refused(fmt::format("{}: a span comes to whole seconds",
		    shortened(all.substr(0, all.size() - t.size()))));
	if (!span.seconds)
		return refused("too far from now");
	return TimeReading{*span.seconds, "", ""};
}

// "-5min", "+2 h", "-2h30m", "3 days ago", "1 hour 30 minutes ago":
// seconds from now, or why not; none when the text is not of that
// shape.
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
	// What date +%s prints for a time before 1970, or a count of seconds
	// given a sign, is an instant; a shorter number, a span without its
	// unit.
	if (!ago && all_digits(t) && (t.size() == 9 || t.size() == 10))
		return refused(fmt::format("write @{}{} for seconds since 1970",
		    sign == '-' ? "-" : "", t));
	if (!ago && all_digits(t))
		return refused(fmt::format("add a unit: {}{}min", sign, t));
	std::int64_t span = 0;
	do {
		std::optional<TimeReading> term = take_term(t);
		if (!term || !term->time)
			return term;
		if (__builtin_add_overflow(span, *term->time, &span))
			return refused("too far from now");
		take(t, ' ');
	} while (!t.empty());
	std::int64_t at = 0;
	if (__builtin_add_overflow(now, sign == '-' ? -span : span, &at))
		return refused("too far from now");
	return TimeReading{at, "", ""};
}

// The digits of 1 - 0.F, for the fraction F of a second before a
// negative whole number of seconds.
std::string complement(std::string digits)
{
	// Each digit is taken from 9 and the last one raised by one: "25" becomes "74", then "75".
	// This needs a last digit other than 0, which would turn into 9 and be raised past the digits.
	std::transform(digits.begin(), digits.end(), digits.begin(),
	    [](char c) { return static_cast<char>('9' - (c - '0')); });
	if (!digits.empty())
		digits.back()++;
	return digits;
}

// "@1797955757", "@-5", "@1348331662.234567": seconds since 1970, or
// none for a text that is not of that shape; t without the @.
std::optional<TimeReading> seconds_time(std::string_view t)
{
	bool negative = take(t, '-');
	std::size_t digits = 0;
	while (digits < t.size() && is_digit(t[digits]))
		digits++;
	std::string_view whole = t.substr(0, digits);
	t.remove_prefix(digits);
	std::string fraction;
	// Anything left over makes the text none: "@2026-10-25" stops at the first dash.
	if (whole.empty() || !take_fraction(t, fraction) || !t.empty())
		return std::nullopt;
	std::uint64_t n = 0;
	auto [end, error] =
	    std::from_chars(whole.data(), whole.data() + whole.size(), n);
	constexpr auto most = static_cast<std::uint64_t>(INT64_MAX);
	bool within = negative ? n <= most + 1 : n <= most;
	// The negative side reaches one further, to 2^63, but not with a fraction, whose whole second
	// would lie below INT64_MIN.
	if (error != std::errc{} || !within ||
	    (negative && n == most + 1 && !fraction.empty()))
		return refused("seconds beyond 64 bits");
	if (!negative)
		return TimeReading{static_cast<std::int64_t>(n), fraction, ""};
	// -N.f lies within the second before -N.
	auto t_n =
	    static_cast<std::int64_t>(-static_cast<std::int64_t>(n - 1) - 1);
	// The magnitude 2^63 fits no signed number, so t_n was formed from n - 1: INT64_MAX negated,
	// less one, is INT64_MIN. For "@-0" n - 1 wraps round to -1, which comes back as 0.
	if (fraction.empty())
		return TimeReading{t_n, "", ""};
	// "@-1.5" becomes second -2 and fraction "5", since a fraction counts forward from its whole
	// second.
	return TimeReading{t_n - 1, complement(fraction), ""};
}

// A bare number: 8 or 14 digits a compact date, for the caller; 9 or
// 10, with a fraction or none, seconds since 1970; any other refused;
// none for a text that is not a number.
std::optional<TimeReading> bare_number(std::string_view t)
{
	std::string_view digits = t.substr(0, t.find_first_of(".,"));
	std::string_view after = t.substr(digits.size());
	if (!all_digits(digits) ||
	    !(after.empty() || all_digits(after.substr(1))))
		return std::nullopt;
	if (after.empty() && (digits.size() == 8 || digits.size() == 14))
		return std::nullopt;
	if (digits.size() == 9 || digits.size() == 10)
		return seconds_time(t);
	return refused(bare_number_problem(t));
}

} // namespace

bool is_after(const TimeReading &a, const TimeReading &b)
{
	// Strings compare like the fractions they spell: "5" is after "25" as 0.5 is after 0.25. This
	// holds before 1970 as well, where fractions also count forward.
	return *a.time != *b.time ? *a.time > *b.time : a.fraction > b.fraction;
}

TimeReading read_time(std::string_view text, Zone zone, std::int64_t now)
{
	time_fields::Normal normal = time_fields::normalised(trimmed(text));
	if (normal.refusal)
		return refused(*normal.refusal);
	std::string_view t = normal.text;
	if (auto alone = time_fields::time_of_a_line(t)) {
		TimeReading reading = read_time(*alone, zone, now);
		if (!reading.time)
			return reading;
		return refused("give the time alone: write " + *alone);
	}
	if (auto reading = keyword_time(t, zone, now))
		return *reading;
	if (auto reading = relative_time(t, now))
		return *reading;
	if (t.starts_with('@'))
		return seconds_time(t.substr(1))
		    .value_or(refused(time_fields::not_a_time));
	if (auto reading = bare_number(t))
		return *reading;
	if (auto problem = known_refusal(t))
		return refused(*problem);
	Wall wall;
	Problem problem = all_digits(t)   ? compact_form(t, wall)
	    : starts_with_a_name(t)       ? named_form(t, zone, now, wall)
	    : t.size() > 2 && t[2] == ':' ? clock_form(t, zone, now, 0, wall)
	                                  : calendar_form(t, wall);
	if (problem)
		return refused(*problem);
	return instant_of(t, wall, zone);
}

std::optional<std::int64_t> read_shown_time(std::string_view text)
{
	constexpr std::string_view shapes[] = {"9999-99-99T99:99:99Z",
	    "9999-99-99T99:99:99+99:99", "9999-99-99T99:99:99-99:99",
	    "9999-99-99T99:99:99+99:99:99", "9999-99-99T99:99:99-99:99:99"};
	bool shown = text.starts_with('@')
	    ? all_digits(text.substr(text.starts_with("@-") ? 2 : 1))
	    : std::any_of(std::begin(shapes), std::end(shapes),
	          [&](std::string_view shape) {
		          return has_shape(text, shape);
	          });
	if (!shown)
		return std::nullopt;
	// The shape checks only where digits stand; read_time() still refuses a month 13. Zone and now
	// have no effect, as each accepted form carries its own offset or counts from 1970.
	return read_time(text, Zone::utc, 0).time;
}

std::optional<std::int64_t> parse_time(
    std::string_view text, Zone zone, std::int64_t now)
{
	return read_time(text, zone, now).time;
}

std::string shortened_time_text(std::string_view text)
{
	return shortened(text);
}

} // namespace loginrec
