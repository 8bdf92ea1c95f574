#include "text/time_parse.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <iterator>
#include <utility>
#include <vector>

#include "text/time_fields.hpp"
#include "text/time_forms.hpp"
#include "text/time_normal.hpp"

namespace loginrec {
namespace {

using namespace time_fields;

TimeReading refused(std::string problem)
{
	return {std::nullopt, "", std::move(problem)};
}

std::string_view trimmed(std::string_view t)
{
	constexpr const char *spaces = " \t\r\n";
	std::size_t start = t.find_first_not_of(spaces);
	if (start == std::string_view::npos)
		return {};
	return t.substr(start, t.find_last_not_of(spaces) + 1 - start);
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
		if (!rest.starts_with(name))
			continue;
		rest.remove_prefix(std::string_view(name).size());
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
	if (whole.empty() || !take_fraction(t, fraction) || !t.empty())
		return std::nullopt;
	std::uint64_t n = 0;
	auto [end, error] =
	    std::from_chars(whole.data(), whole.data() + whole.size(), n);
	constexpr auto most = static_cast<std::uint64_t>(INT64_MAX);
	bool within = negative ? n <= most + 1 : n <= most;
	if (error != std::errc{} || !within ||
	    (negative && n == most + 1 && !fraction.empty()))
		return refused("seconds beyond 64 bits");
	if (!negative)
		return TimeReading{static_cast<std::int64_t>(n), fraction, ""};
	// -N.f lies within the second before -N.
	auto t_n =
	    static_cast<std::int64_t>(-static_cast<std::int64_t>(n - 1) - 1);
	if (fraction.empty())
		return TimeReading{t_n, "", ""};
	return TimeReading{t_n - 1, complement(fraction), ""};
}

std::string seconds_hint(std::string_view number)
{
	return fmt::format(
	    "write @{} for seconds since 1970", shortened(number));
}

// "2026-12-22", where the first eight digits are a date.
std::optional<std::string> date_in(std::string_view digits)
{
	Wall wall;
	if (digits.size() < 8 || compact_form(digits.substr(0, 8), wall))
		return std::nullopt;
	return fmt::format("{}-{}-{}", digits.substr(0, 4), digits.substr(4, 2),
	    digits.substr(6, 2));
}

// touch -t's "202612221609" and "202612221609.17", as "2026-12-22
// 16:09:17".
std::optional<std::string> touch_form(
    std::string_view digits, std::string_view seconds)
{
	Wall wall;
	if (digits.size() != 12 || !(seconds.empty() || seconds.size() == 2) ||
	    compact_form(
	        fmt::format("{}{}", digits, seconds.empty() ? "00" : seconds),
	        wall))
		return std::nullopt;
	return fmt::format("{} {}:{}{}{}", *date_in(digits),
	    digits.substr(8, 2), digits.substr(10, 2),
	    seconds.empty() ? "" : ":", seconds);
}

// "131015" and "202612": a clock or a month without their separators.
std::optional<std::string> six_digit_form(std::string_view digits)
{
	Wall wall;
	std::string hms = fmt::format("{}:{}:{}", digits.substr(0, 2),
	    digits.substr(2, 2), digits.substr(4));
	std::string_view clock = hms;
	std::vector<std::string> forms;
	if (!take_clock(clock, wall))
		forms.push_back(hms + " for a time of the clock");
	if (date_in(fmt::format("{}01", digits)))
		forms.push_back(fmt::format("{}-{} for the month",
		    digits.substr(0, 4), digits.substr(4)));
	if (forms.empty())
		return std::nullopt;
	return fmt::format("write {}", fmt::join(forms, ", or "));
}

// What a bare number that is no time most likely meant, said as what to
// write instead: the date or the clock it spells, the point where its
// digits are a fraction of seconds, or the @ of seconds.
std::string bare_number_problem(std::string_view number)
{
	std::size_t point = number.find_first_of(".,");
	std::string_view digits = number.substr(0, point);
	std::string_view fraction =
	    point == std::string_view::npos ? "" : number.substr(point + 1);
	std::size_t n = digits.size();
	if (auto touch = touch_form(digits, fraction))
		return fmt::format("write {}", *touch);
	// "2026.356", "04.08", "2026.12": a day of the year, a clock, a
	// month, not seconds.
	if (n == 4 && fraction.size() == 3)
		return "a day of the year is not taken: give the date";
	if (n <= 2 && fraction.size() == 2)
		return fmt::format("write {:0>2}:{} for a time of the clock",
		    digits, fraction);
	if (n == 4 && fraction.size() <= 2 && !fraction.empty())
		return fmt::format(
		    "write {}-{:0>2} for the month", digits, fraction);
	if (!fraction.empty())
		return seconds_hint(number);
	if (n <= 2 && std::stoi(std::string(digits)) < 24)
		return fmt::format(
		    "write {:0>2}:00 for a time of the clock, or "
		    "@{} for seconds since 1970",
		    digits, digits);
	bool cut_date = n == 13 &&
	    (digits.starts_with("19") || digits.starts_with("20")) &&
	    date_in(digits);
	if (!cut_date && (n == 13 || n == 16 || n == 19)) {
		std::string_view whole = digits.substr(0, 10);
		return fmt::format("for {} since 1970, write @{}.{}",
		    n == 13       ? "milliseconds"
		        : n == 16 ? "microseconds"
		                  : "nanoseconds",
		    whole, digits.substr(10));
	}
	if (n >= 11 && n <= 13)
		return seconds_hint(number) + ", or a date as " +
		    date_in(digits).value_or("YYYY-MM-DD");
	if (n == 4)
		return seconds_hint(number) +
		    fmt::format(", or {}-01-01", number);
	if (n == 6)
		if (auto form = six_digit_form(digits))
			return *form;
	if (n == 7)
		return "a day of the year is not taken: give the date";
	if (n > 19)
		return fmt::format("a number of {} digits is no time", n);
	return seconds_hint(number);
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

// The parts of t between its separators.
std::vector<std::string_view> parts_of(std::string_view t, char separator)
{
	std::vector<std::string_view> parts;
	for (std::size_t at = 0; at <= t.size();) {
		std::size_t end = std::min(t.find(separator, at), t.size());
		parts.push_back(t.substr(at, end - at));
		at = end + 1;
	}
	return parts;
}

// What follows a date in a hint: its clock, on 24 hours where it had
// AM or PM, and what followed that, as " 22:00:01 +0200"; empty after a
// date alone; none where the clock cannot be told, so that no hint names
// another instant.
std::optional<std::string> clock_for_hint(std::string_view rest)
{
	rest = trimmed(rest);
	if (rest.empty())
		return std::string();
	std::size_t end = rest.find_first_not_of("0123456789:.,");
	std::string_view clock = rest.substr(0, end);
	std::string_view after =
	    end == std::string_view::npos ? "" : trimmed(rest.substr(end));
	std::size_t colon = clock.find(':');
	if (colon == std::string_view::npos || colon == 0 || colon > 2 ||
	    !all_digits(clock.substr(0, colon)))
		return std::nullopt;
	int hours = std::stoi(std::string(clock.substr(0, colon)));
	std::string_view half = after.substr(0, after.find(' '));
	if (same_word(half, "AM") || same_word(half, "PM")) {
		if (hours < 1 || hours > 12)
			return std::nullopt;
		hours = hours % 12 + (same_word(half, "PM") ? 12 : 0);
		after = trimmed(after.substr(half.size()));
	}
	return fmt::format(" {:02}{}{}{}", hours, clock.substr(colon),
	    after.empty() ? "" : " ", after);
}

// "12/25/2023", "25.12.2023", "2023/12/25": a date with its fields in
// another order or other separators, as the ISO form to write, the
// clock after it kept.
std::optional<std::string> reordered_date(
    std::string_view date, std::string_view rest)
{
	std::optional<std::string> clock = clock_for_hint(rest);
	if (!clock)
		return std::nullopt;
	char separator = date.find('/') != std::string_view::npos ? '/' : '.';
	std::vector<std::string_view> parts = parts_of(date, separator);
	if (parts.size() != 3 ||
	    !std::all_of(parts.begin(), parts.end(), [](std::string_view p) {
		    return p.size() <= 4 && all_digits(p);
	    }))
		return std::nullopt;
	auto value = [&](int i) { return std::stoi(std::string(parts[i])); };
	auto iso = [&clock](int y, int m, int d) {
		return fmt::format("{:04}-{:02}-{:02}{}", y, m, d, *clock);
	};
	if (parts[0].size() == 4 && parts[1].size() <= 2 &&
	    parts[2].size() <= 2)
		return fmt::format(
		    "write {}", iso(value(0), value(1), value(2)));
	if (parts[2].size() != 4 || parts[0].size() > 2 || parts[1].size() > 2)
		return std::nullopt;
	int y = value(2), a = value(0), b = value(1);
	if (separator == '.' || (a > 12 && b <= 12))
		return fmt::format("write {}", iso(y, b, a));
	if (b > 12 || a == b)
		return fmt::format("write {}", iso(y, a, b));
	return fmt::format("write {} (month first) or {} (day first)",
	    iso(y, a, b), iso(y, b, a));
}

// "72-9-24", "9/24/72", "24-sep-72", "22DEC78", "21 Nov 97 09:55:06
// GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sep 24, 72": a date whose
// year has two digits.
bool two_digit_year(std::string_view t)
{
	std::vector<std::string_view> words = parts_of(t, ' ');
	std::string_view first = words[0];
	if (first.ends_with(','))
		first.remove_suffix(1);
	if (weekday_number(first) >= 0)
		words.erase(words.begin());
	if (words.empty())
		return false;
	auto short_number = [](std::string_view p) {
		return !p.empty() && p.size() <= 2 && all_digits(p);
	};
	std::string_view date = words[0];
	for (char separator : {'-', '/'}) {
		std::vector<std::string_view> parts = parts_of(date, separator);
		if (parts.size() == 3 && short_number(parts[0]) &&
		    short_number(parts[2]) &&
		    (short_number(parts[1]) || month_number(parts[1]) > 0))
			return true;
	}
	std::size_t day = date.find_first_not_of("0123456789");
	if (day >= 1 && day <= 2 && date.size() == day + 5 &&
	    month_number(date.substr(day, 3)) > 0 &&
	    short_number(date.substr(day + 3)))
		return true;
	std::string_view day_after_month =
	    words.size() >= 3 ? words[1].substr(0, words[1].find(',')) : "";
	return words.size() >= 3 && has_shape(words[2], "99") &&
	    ((short_number(words[0]) && month_number(words[1]) > 0) ||
	        (month_number(words[0]) > 0 && short_number(day_after_month)));
}

// "97/02/10 17:32:01 UTC": a year first, of two digits, as what to
// write; the year of two digits read as POSIX reads it, 1969 to 2068.
std::optional<std::string> year_first(
    std::string_view date, std::string_view rest)
{
	char separator = date[2];
	std::vector<std::string_view> parts = parts_of(date, separator);
	int year = std::stoi(std::string(parts[0]));
	std::optional<std::string> clock = clock_for_hint(rest);
	if (year <= 31 || !clock)
		return std::nullopt;
	return fmt::format("write {}-{}-{}{} (the year with four digits)",
	    year < 69 ? 2000 + year : 1900 + year, parts[1], parts[2], *clock);
}

// The forms people bring from elsewhere that are not taken, said so.
std::optional<std::string> known_refusal(std::string_view t)
{
	std::string_view date =
	    t.substr(0, std::min(t.size(), t.find_first_of("T ")));
	auto shaped = [&](std::string_view shape) {
		return has_shape(date, shape);
	};
	if (shaped("99-99-99") || shaped("99/99/99"))
		if (auto hint = year_first(date, t.substr(date.size())))
			return hint;
	if (two_digit_year(t))
		return "write the year with four digits";
	if (shaped("9999W99") || shaped("9999W999"))
		return fmt::format("write the ISO week as {}-{}{}{}",
		    date.substr(0, 4), date.substr(4, 3),
		    date.size() == 8 ? "-" : "", date.substr(7));
	if (shaped("9999-999"))
		return "a day of the year is not taken: give the date";
	if (date.find_first_of("/.") != std::string_view::npos)
		return reordered_date(date, t.substr(date.size()));
	return std::nullopt;
}

} // namespace

bool is_after(const TimeReading &a, const TimeReading &b)
{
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
