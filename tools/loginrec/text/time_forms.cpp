/*
 * Reads one written form of a time into a Wall, either completely or with a refusal. Each reader
 * gets a view by value or by reference and shortens it from the front; an empty Problem means
 * success, so "if (auto problem = ...)" is the way out on failure. The clock and zone are read
 * before whatever depends on them: clock_form() and named_form() use now to supply a day or a year
 * that the text leaves out. A refusal can leave the Wall partly filled.
 */
#include "text/time_forms.hpp"

#include <fmt/format.h>
#include <string>
#include <vector>

#include "base/local_zone.hpp"
#include "base/periods.hpp"

namespace loginrec::time_fields {
namespace {

// What follows a date: nothing, for the day; or "T" or a space, a clock
// and a zone.
Problem take_time_of_day(std::string_view date, std::string_view t, Wall &wall)
{
	if (t.empty()) {
		wall.day_only = true;
		return std::nullopt;
	}
	if (!take(t, 'T') && !take(t, 't') && !take(t, ' '))
		return not_a_time;
	// Two digits alone are an hour: "2026-12-22T10" is told to write "2026-12-22T10:00". The date
	// argument is the whole text, so it is cut to its first ten characters.
	if (t.size() == 2 && all_digits(t))
		return fmt::format(
		    "give the minutes too, as {}T{}:00", date.substr(0, 10), t);
	if (!t.empty() && is_letter(t[0]))
		return unexpected(t);
	if (auto problem = take_clock(t, wall))
		return problem;
	return take_zone(t, wall);
}

// "W50" or "W50-2" after a year and its dash: the day, alone.
Problem take_week(int year, std::string_view t, Wall &wall)
{
	auto week = take_digits(t, 2);
	// Without a dash the day stays 1, the Monday; a dash with no digit after it empties the
	// optional and is refused below.
	std::optional<int> day = 1;
	if (take(t, '-'))
		day = take_digits(t, 1);
	if (!week || !day || !t.empty())
		return not_a_time;
	if (*day < 1 || *day > 7)
		return fmt::format("no day {} of an ISO week: they are 1 "
		                   "(Monday) to 7",
		    *day);
	auto monday = iso_week_monday(year, static_cast<unsigned>(*week));
	if (!monday)
		return fmt::format("{:04} has no ISO week {:02}", year, *week);
	// Day 1 is the Monday itself, so "W50-2" adds one day to it.
	wall.days = *monday + *day - 1;
	wall.day_only = true;
	return std::nullopt;
}

// The year of the instant at which the clock of zone shows wall (a
// time with no year) latest, not after now; its day into wall.  A 29
// February is the last one.
Problem take_latest_year(
    int month, int day, Zone zone, std::int64_t now, Wall &wall)
{
	std::int64_t days = 0;
	// 2000 is a leap year, so 29 February passes here and only a day that no year has is refused
	// by name.
	if (auto problem = date_days(2000, month, day, days))
		return problem;
	// The text shows a clock, not an instant, so now is moved onto the same clock before the two
	// are compared.
	std::int64_t shown_now =
	    zone == Zone::local ? saturated_add(now, offset_at(now)) : now;
	int year = date_of(floor_div(shown_now, seconds_per_day)).year;
	// Eight years back are needed for 29 February across a century that is no leap year: from
	// January 1904 the last one is in 1896.
	for (int y = year; y >= year - 8; y--) {
		if (date_days(y, month, day, days))
			continue;
		std::int64_t at = days * seconds_per_day + wall.second;
		// now has whole seconds, so on an equal second a fraction puts the time after now, and the
		// year before is tried.
		if (at < shown_now ||
		    (at == shown_now && wall.fraction.empty())) {
			wall.days = days;
			return std::nullopt;
		}
	}
	return not_a_time;
}

// Today on the clock wall was written on: that of its offset, of the
// zone it names, or of zone.
Problem today_on(
    const Wall &wall, Zone zone, std::int64_t now, std::int64_t &today)
{
	if (wall.offset) {
		today = floor_div(
		    saturated_add(now, *wall.offset), seconds_per_day);
		return std::nullopt;
	}
	if (wall.zone_name.empty()) {
		today = day_of(now, zone);
		return std::nullopt;
	}
	// The callback asks for the day in Zone::local, so it must run inside in_named_zone(), not
	// after it.
	return in_named_zone(
	    wall.zone_name, [&] { today = day_of(now, Zone::local); });
}

// Splits at runs of spaces and tabs, so the padded day of "Dec  5" gives no empty word. The words
// are views of the text of t, which must outlive them.
std::vector<std::string_view> words_of(std::string_view t)
{
	std::vector<std::string_view> words;
	while (!t.empty()) {
		std::size_t start = t.find_first_not_of(" \t");
		if (start == std::string_view::npos)
			break;
		t.remove_prefix(start);
		// The last word has no blank after it; min() turns npos into the length of the text.
		std::size_t end = std::min(t.find_first_of(" \t"), t.size());
		words.push_back(t.substr(0, end));
		t.remove_prefix(end);
	}
	return words;
}

// "5" or "25": a day of the month, one or two digits.
std::optional<int> day_number(std::string_view word)
{
	// Only the form is checked: "99" passes here and is left for date_days() to refuse.
	if (word.empty() || word.size() > 2 || !all_digits(word))
		return std::nullopt;
	return take_digits(word, word.size());
}

// A whole word read by take: nothing may follow what it reads.
template <typename Take>
Problem take_whole(std::string_view word, Wall &wall, Take take_piece)
{
	// take_piece shortens this copy of word, so whatever is left in it is text that does not
	// belong to the piece.
	if (auto problem = take_piece(word, wall))
		return problem;
	return word.empty() ? std::nullopt : Problem(unexpected(word));
}

Problem take_clock_word(std::string_view word, Wall &wall)
{
	return take_whole(word, wall,
	    [](std::string_view &t, Wall &w) { return take_clock(t, w); });
}

// An empty word is accepted, as take_zone() allows no zone; a form written without one passes
// through here too.
Problem take_zone_word(std::string_view word, Wall &wall)
{
	return take_zone(word, wall);
}

// The words of a named form after its weekday, as a month (or a day of
// it), its day, a year and a clock in some order.
struct NamedWords {
	// An empty optional is a word that did not read as its field; an empty view is a word the form
	// did not have. take_named_words() decides which of them are refused.
	std::optional<int> month, day, year;
	std::string_view clock, zone, extra;
	std::size_t count = 0;
};

// "Dec 25 10:00:01", "Dec 25 10:00:01 2026", "Dec 25 10:00:01 UTC 2026",
// "25 Dec 2026", "25 Dec 2026 10:00:01", "25 Dec 2026 10:00:01 +0000".
std::optional<NamedWords> named_words(const std::vector<std::string_view> &w)
{
	NamedWords n;
	n.count = w.size();
	auto year = [](std::string_view word) {
		return word.size() == 4 ? take_digits(word, 4) : std::nullopt;
	};
	// Month first: a fourth word is the year, but with five the zone stands between the clock and
	// the year, as date(1) writes it.
	if (w.size() >= 3 && month_number(w[0]) > 0) {
		n.month = month_number(w[0]);
		n.day = day_number(w[1]);
		n.clock = w[2];
		if (w.size() == 4)
			n.year = year(w[3]);
		if (w.size() >= 5) {
			n.zone = w[3];
			n.year = year(w[4]);
		}
		if (w.size() > 5)
			n.extra = w[5];
		return n;
	}
	if (w.size() >= 3 && month_number(w[1]) > 0) {
		n.day = day_number(w[0]);
		n.month = month_number(w[1]);
		n.year = year(w[2]);
		if (w.size() >= 4)
			n.clock = w[3];
		if (w.size() >= 5)
			n.zone = w[4];
		if (w.size() > 5)
			n.extra = w[5];
		return n;
	}
	return std::nullopt;
}

Problem take_named_words(const std::vector<std::string_view> &words, Zone zone,
    std::int64_t now, Wall &wall)
{
	std::optional<NamedWords> n = named_words(words);
	// With four words or more one of them has to be the year, so a misspelt year is refused and
	// not replaced by the latest one.
	if (!n || !n->day || (words.size() >= 4 && !n->year))
		return not_a_time;
	if (!n->extra.empty())
		return unexpected(n->extra);
	if (!n->clock.empty()) {
		if (auto problem = take_clock_word(n->clock, wall))
			return problem;
	} else {
		wall.day_only = true;
	}
	if (auto problem = take_zone_word(n->zone, wall))
		return problem;
	// This must follow the clock, as the search compares wall.second and wall.fraction with now.
	// No zone was written here, since that takes five words and those need a year, so the caller's
	// zone is the right clock.
	if (!n->year)
		return take_latest_year(*n->month, *n->day, zone, now, wall);
	return date_days(*n->year, *n->month, *n->day, wall.days);
}

} // namespace

Problem calendar_form(std::string_view t, Wall &wall)
{
	// t is used up as it is read; date keeps the whole text for the message of take_time_of_day().
	std::string_view date = t;
	auto y = take_digits(t, 4);
	if (!y || !take(t, '-'))
		return not_a_time;
	if (take(t, 'W'))
		return take_week(*y, t, wall);
	auto mo = take_digits(t, 2);
	if (!mo)
		return not_a_time;
	// A month alone is its first day: "2026-12" gives 2026-12-01.
	if (t.empty()) {
		wall.day_only = true;
		return date_days(*y, *mo, 1, wall.days);
	}
	auto d = take(t, '-') ? take_digits(t, 2) : std::nullopt;
	if (!d)
		return not_a_time;
	if (auto problem = date_days(*y, *mo, *d, wall.days))
		return problem;
	return take_time_of_day(date, t, wall);
}

Problem compact_form(std::string_view t, Wall &wall)
{
	// The three are read in the order written, each taking its digits off t before the next one
	// starts.
	auto y = take_digits(t, 4), mo = take_digits(t, 2),
	     d = take_digits(t, 2);
	if (!y || !mo || !d)
		return not_a_time;
	if (auto problem = date_days(*y, *mo, *d, wall.days))
		return problem;
	if (t.empty()) {
		wall.day_only = true;
		return std::nullopt;
	}
	// Only a full hhmmss may follow: the "160917" of "20261222160917" becomes "16:09:17", while
	// the four digits of "202612221609" are refused.
	if (t.size() != 6 || !all_digits(t))
		return not_a_time;
	// hhmmss, as hh:mm:ss without its colons.
	std::string clock = fmt::format(
	    "{}:{}:{}", t.substr(0, 2), t.substr(2, 2), t.substr(4));
	return take_clock_word(clock, wall);
}

Problem clock_form(std::string_view t, Zone zone, std::int64_t now,
    std::int64_t days_from_today, Wall &wall)
{
	if (auto problem = take_clock(t, wall))
		return problem;
	if (auto problem = take_zone(t, wall))
		return problem;
	std::int64_t today = 0;
	// The zone has to be read first, as it decides which day today is: at 20:00 UTC a clock at
	// +09:00 already shows the next day.
	if (auto problem = today_on(wall, zone, now, today))
		return problem;
	wall.days = today + days_from_today;
	return std::nullopt;
}

bool starts_with_a_name(std::string_view t)
{
	// Two words are enough to decide, so only the first 40 characters of a long text are split.
	std::vector<std::string_view> words = words_of(t.substr(0, 40));
	if (words.empty())
		return false;
	std::string_view first = words[0];
	if (first.ends_with(','))
		first.remove_suffix(1);
	return weekday_number(first) >= 0 || month_number(first) > 0 ||
	    (words.size() > 1 && day_number(words[0]) &&
	        month_number(words[1]) > 0);
}

Problem named_form(std::string_view t, Zone zone, std::int64_t now, Wall &wall)
{
	std::string_view rest = t;
	std::string_view first = take_word(rest);
	int weekday_given = weekday_number(first);
	if (weekday_given >= 0) {
		take(rest, ',');
		if (!take(rest, ' '))
			return not_a_time;
	} else {
		// The word taken was no weekday, perhaps the month of "Dec 25", so reading starts again
		// from the whole text.
		rest = t;
	}
	// A dash after four characters tells "2026-12-25" from words such as "Dec 25"; the length is
	// tested first so that rest[4] exists.
	Problem problem = rest.size() > 4 && rest[4] == '-'
	    ? calendar_form(rest, wall)
	    : take_named_words(words_of(rest), zone, now, wall);
	// wall.days is compared only after a successful read. Where the year was left out, the weekday
	// is checked against the latest such date; no earlier year is searched for one that fits.
	if (problem || weekday_given < 0 || weekday(wall.days) == weekday_given)
		return problem;
	Date d = date_of(wall.days);
	return fmt::format("{:04}-{:02}-{:02} is a {}", d.year, d.month, d.day,
	    weekday_name(weekday(wall.days)));
}

} // namespace loginrec::time_fields
