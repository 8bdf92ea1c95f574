/*
 * Rewrites spellings of a time into the forms the parser reads, before an instant is worked out.
 * normalised() folds the spacing with one_spaced() and hands the result to normal_form(), which
 * tries forms of the whole text in turn and returns at the first match. A text that matches none
 * is split into words, which are corrected in place step by step and joined again. A helper that
 * knows a form but finds its fields wrong fills in a refusal, which wins over rewriting.
 * time_of_a_line() is a separate step on text already normalised: it picks out the time that opens
 * a pasted line.
 */
#include "text/time_normal.hpp"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <initializer_list>
#include <iterator>
#include <numeric>
#include <vector>

#include "base/calendar.hpp"
#include "text/time_fields.hpp"

namespace loginrec::time_fields {
namespace {

std::vector<std::string> spaced_words(std::string_view t)
{
	std::vector<std::string> words;
	for (std::size_t at = 0; at < t.size();) {
		// find() gives npos after the last space, so min() makes the end of the text close the
		// last word. Empty stretches between spaces are dropped, so callers never meet an empty
		// word.
		std::size_t end = std::min(t.find(' ', at), t.size());
		if (end > at)
			words.emplace_back(t.substr(at, end - at));
		at = end + 1;
	}
	return words;
}

std::string joined(const std::vector<std::string> &words)
{
	std::string t;
	for (const std::string &w : words)
		t += (t.empty() ? "" : " ") + w;
	return t;
}

// Has no check for a non-digit or for overflow: callers test the digits first and pass at most
// four of them.
int number_of(std::string_view digits)
{
	return std::accumulate(digits.begin(), digits.end(), 0,
	    [](int n, char c) { return n * 10 + (c - '0'); });
}

// "10", "8:02", "10:00:01", the clock of a 12-hour one; none otherwise.
bool twelve_hour_clock(std::string_view w)
{
	std::size_t colon = w.find(':');
	// With no colon, npos makes this the whole word, so a bare "10" counts as a clock. A fraction
	// of a second does not fit either shape below, so such a word is left alone.
	std::string_view hours = w.substr(0, colon);
	return !hours.empty() && hours.size() <= 2 && all_digits(hours) &&
	    (colon == std::string_view::npos ||
	        has_shape(w.substr(colon), ":99") ||
	        has_shape(w.substr(colon), ":99:99"));
}

// The clock on 24 hours, or the refusal of an hour a 12-hour clock has
// not.
std::optional<std::string> on_24_hours(
    std::string_view clock, bool pm, std::string &refusal)
{
	std::size_t colon = clock.find(':');
	int hours = number_of(clock.substr(0, colon));
	if (hours < 1 || hours > 12) {
		refusal =
		    fmt::format("{} {}: a clock of 12 hours runs from 1 to "
		                "12; write {}:00 on 24 hours",
		        clock, pm ? "PM" : "AM", hours % 24);
		return std::nullopt;
	}
	std::string rest = colon == std::string_view::npos
	    ? ":00"
	    : std::string(clock.substr(colon));
	// The remainder turns 12 into 0 before the half day is added: 12 AM gives 00, 12 PM gives 12,
	// and 8:02 PM gives 8 + 12, so "20:02".
	return fmt::format("{:02}{}", hours % 12 + (pm ? 12 : 0), rest);
}

// "10pm", "10 pm", "8:02PM", "10:00:01 AM" in any word of t, made a
// clock on 24 hours.
bool twelve_hours(std::vector<std::string> &words, std::string &refusal)
{
	bool changed = false;
	for (std::size_t i = 0; i < words.size(); i++) {
		std::string &w = words[i];
		// A word of under two bytes yields an empty half instead of a wrapped-around position.
		// Past the test below, w has at least two bytes, so the subtraction for the clock cannot
		// wrap either.
		std::string_view half = std::string_view(w).substr(
		    w.size() >= 2 ? w.size() - 2 : w.size());
		bool am = same_word(half, "AM"), pm = same_word(half, "PM");
		if (!am && !pm)
			continue;
		std::string_view clock =
		    std::string_view(w).substr(0, w.size() - 2);
		std::size_t at = i;
		// The half stands alone, as in "10 pm", so the clock is the word before it. A leading "PM"
		// has none; its clock stays empty and fails the next test.
		if (clock.empty() && i > 0) {
			at = i - 1;
			clock = words[at];
		}
		if (!twelve_hour_clock(clock))
			continue;
		std::optional<std::string> shown =
		    on_24_hours(clock, pm, refusal);
		// The result does not matter here, as normal_form() looks at the refusal before it looks
		// at whether words changed.
		if (!shown)
			return true;
		// clock is a view into this word, so it must not be used after the assignment. Its new
		// text is already held in shown.
		words[at] = *shown;
		if (at != i)
			words.erase(
			    words.begin() + static_cast<std::ptrdiff_t>(i));
		changed = true;
		// One clock is converted at most. Stopping also matters after the erase, which shifts the
		// later words and leaves w no longer naming the word it was bound to.
		break;
	}
	return changed;
}

// "3:00", "9:30:00": a clock of one-digit hours, made two.
bool one_digit_hours(std::vector<std::string> &words)
{
	bool changed = false;
	// The last case takes a fraction after the minutes, as in "9:30.5"; its size test comes first
	// so that w[4] exists. A clock that already has two digits of hours matches none of these.
	for (std::string &w : words)
		if (has_shape(w, "9:99") || has_shape(w, "9:99:99") ||
		    (w.size() > 4 && has_shape(w.substr(0, 4), "9:99") &&
		        (w[4] == '.' || w[4] == ','))) {
			w.insert(0, "0");
			changed = true;
		}
	return changed;
}

// "2026-356", "2026356": a day of the year, as its date.
std::optional<std::string> ordinal_date(
    std::string_view t, std::string &refusal)
{
	std::string_view date = t.substr(0, t.find_first_of("T "));
	bool dashed = has_shape(date, "9999-999");
	// Seven digits without a dash count only when they are the whole text, while the dashed form
	// may be followed by a clock, which is kept in the result.
	if (!dashed && !(has_shape(date, "9999999") && date.size() == t.size()))
		return std::nullopt;
	int year = number_of(date.substr(0, 4));
	int day = number_of(date.substr(dashed ? 5 : 4));
	std::int64_t first = 0;
	std::int64_t next = 0;
	// A year the calendar refuses leaves refusal empty, so normal_form() goes on to try the other
	// forms.
	if (date_days(year, 1, 1, first) || date_days(year + 1, 1, 1, next))
		return std::nullopt;
	// The distance between the two first days of January is the year's length, 365 or 366.
	// "2026-366" is thus refused, where 366 would pass in a leap year.
	if (day < 1 || day > next - first) {
		refusal = fmt::format("no day {} in {}: its days are 001 to {}",
		    day, year, next - first);
		return std::nullopt;
	}
	// Day 1 is the first of January itself, hence the - 1: day 356 of 2026 lies 355 days after it,
	// on 2026-12-22.
	Date d = date_of(first + day - 1);
	return fmt::format("{:04}-{:02}-{:02}{}", d.year, d.month, d.day,
	    t.substr(date.size()));
}

// "20030925T104941", "20150101T121030Z", "20010203T040506+0700": ISO
// 8601's basic form, as its extended one.
std::optional<std::string> basic_form(std::string_view t)
{
	if (!has_shape(t.substr(0, 11), "99999999T99"))
		return std::nullopt;
	std::string date = fmt::format("{}-{}-{}T{}", t.substr(0, 4),
	    t.substr(4, 2), t.substr(6, 2), t.substr(9, 2));
	std::string_view rest = t.substr(11);
	// Takes up to two pairs of digits, the minutes and the seconds, and stops at anything else. In
	// "20010203T040506+0700" the rest is then "+0700", appended as it stands; "20030925T1049" gets
	// minutes alone.
	for (int unit = 0; unit < 2 && rest.size() >= 2 && is_digit(rest[0]) &&
	     is_digit(rest[1]);
	     unit++) {
		date += fmt::format(":{}", rest.substr(0, 2));
		rest.remove_prefix(2);
	}
	return date + std::string(rest);
}

// "Dec 2026", "June 2008"; "November 14, 2022", "Dec 25 2026";
// "14-nov-2022": dates with the month's name, as the ISO form.
std::optional<std::string> named_month(const std::vector<std::string> &w)
{
	// Only the count of digits is checked in this function, not the day's range: "Feb 31 2026" is
	// passed on as "2026-02-31".
	auto year_of = [](std::string_view y) {
		return y.size() == 4 && all_digits(y);
	};
	auto a_day = [](std::string_view d) {
		return !d.empty() && d.size() <= 2 && all_digits(d);
	};
	if (w.size() == 2 && month_number(w[0]) != 0 && year_of(w[1]))
		return fmt::format("{}-{:02}", w[1], month_number(w[0]));
	if (w.size() == 3 && month_number(w[0]) != 0 && year_of(w[2])) {
		std::string_view day = w[1];
		if (day.ends_with(','))
			day.remove_suffix(1);
		if (a_day(day))
			return fmt::format("{}-{:02}-{:02}", w[2],
			    month_number(w[0]), number_of(day));
	}
	if (w.size() == 1) {
		std::string_view t = w[0];
		// Two different dashes are needed, with the month between them. In "14-nov-2022" they are
		// at 2 and 6, so the month is the three bytes from 3 and the year starts at 7.
		std::size_t a = t.find('-'), b = t.rfind('-');
		if (a != std::string_view::npos && b != a &&
		    a_day(t.substr(0, a)) && year_of(t.substr(b + 1)) &&
		    month_number(t.substr(a + 1, b - a - 1)) != 0)
			return fmt::format("{}-{:02}-{:02}", t.substr(b + 1),
			    month_number(t.substr(a + 1, b - a - 1)),
			    number_of(t.substr(0, a)));
	}
	return std::nullopt;
}

// The web server's "22/Dec/2026:10:00:01 +0000".
std::optional<std::string> common_log(std::string_view t)
{
	// The size test must come first, as it covers the fixed positions read after it. Twenty bytes
	// are the date and clock; what follows, such as " +0000", is copied unchanged.
	if (t.size() < 20 || t[2] != '/' || t[6] != '/' || t[11] != ':' ||
	    month_number(t.substr(3, 3)) == 0 ||
	    !has_shape(t.substr(0, 2), "99") ||
	    !has_shape(t.substr(7, 4), "9999") ||
	    !has_shape(t.substr(12, 8), "99:99:99"))
		return std::nullopt;
	return fmt::format("{}-{:02}-{} {}{}", t.substr(7, 4),
	    month_number(t.substr(3, 3)), t.substr(0, 2), t.substr(12, 8),
	    t.substr(20));
}

// git log's "Wed Jun 15 16:13:20 2016 +0200", as RFC 5322 writes it.
std::optional<std::string> git_log(const std::vector<std::string> &w)
{
	// weekday_number() tells a non-match by a negative number, month_number() by 0, so the two
	// tests differ. The result for the example above is "Wed, 15 Jun 2016 16:13:20 +0200".
	if (w.size() != 6 || weekday_number(w[0]) < 0 ||
	    month_number(w[1]) == 0 || !has_shape(w[3], "99:99:99") ||
	    !has_shape(w[4], "9999") ||
	    !(has_shape(w[5], "+9999") || has_shape(w[5], "-9999")))
		return std::nullopt;
	return fmt::format(
	    "{}, {} {} {} {} {}", w[0], w[2], w[1], w[4], w[3], w[5]);
}

// Quotes, brackets or a ; or , around a whole time, as it is copied out
// of code or a sentence: what to remove.
std::optional<std::string> wrapped(std::string_view t)
{
	// The length test keeps a lone quote from counting as both its own start and end. Square
	// brackets are not refused here, since normal_form() looks inside them.
	if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') &&
	    t.back() == t.front())
		return "remove the quotes around the time";
	if (t.size() >= 2 && t.front() == '(' && t.back() == ')')
		return "remove the brackets around the time";
	if (t.ends_with(';') || t.ends_with(','))
		return fmt::format("remove the '{}' after the time", t.back());
	return std::nullopt;
}

// The words now, today, yesterday, tomorrow, noon and midnight in any
// case, as the names of months are.
bool lowered_keywords(std::vector<std::string> &words)
{
	// "ago" belongs here because relative_time() looks for it in small letters at the end of the
	// text.
	constexpr std::string_view keywords[] = {
	    "now", "today", "yesterday", "tomorrow", "ago"};
	bool changed = false;
	for (std::string &w : words)
		for (std::string_view k : keywords)
			if (w != k && same_word(w, k)) {
				w = std::string(k);
				changed = true;
			}
	return changed;
}

// "2 days", "3h", "6mo": a span without a sign or "ago", which says
// neither way; what to write, and that months and years have no fixed
// length.
std::optional<std::string> unsigned_span(const std::vector<std::string> &w)
{
	// "2", "1.5": a count of whole or decimal units.
	auto count_size = [](std::string_view t) {
		std::size_t digits = 0;
		while (digits < t.size() &&
		    (is_digit(t[digits]) || (digits > 0 && t[digits] == '.')))
			digits++;
		return digits;
	};
	std::string_view count, unit;
	if (w.size() == 2 && count_size(w[0]) == w[0].size()) {
		count = w[0];
		unit = w[1];
	} else if (w.size() == 1) {
		// A text that starts with a sign or a letter has an empty count and is dropped below.
		// "2026-12" gives the count "2026" and the unit "-12", which is in neither table.
		std::string_view t = w[0];
		count = t.substr(0, count_size(t));
		unit = t.substr(count.size());
	}
	// These two tables repeat the unit names in time_parse.cpp. A unit added there but not here
	// would still be read with a sign, but would get no advice without one.
	constexpr std::string_view fixed[] = {"s", "sec", "secs", "second",
	    "seconds", "m", "min", "mins", "minute", "minutes", "h", "hr",
	    "hrs", "hour", "hours", "d", "day", "days", "w", "week", "weeks"};
	constexpr std::string_view unfixed[] = {"mo", "mon", "mons", "month",
	    "months", "y", "yr", "yrs", "year", "years"};
	auto among = [&unit](const auto &units) {
		return std::find(std::begin(units), std::end(units), unit) !=
		    std::end(units);
	};
	if (count.empty() || (!among(fixed) && !among(unfixed)))
		return std::nullopt;
	if (among(unfixed))
		return "months and years have no fixed length: give days or "
		       "weeks";
	std::string_view space = w.size() == 2 ? " " : "";
	return fmt::format("a span needs a sign: write -{}{}{} or {}{}{} ago",
	    count, space, unit, count, space, unit);
}

// A tab, a no-break space (as word processors paste it) or a narrow one
// (as some libraries print before AM and PM), and a run of them, as one
// space; none at either end.
std::size_t space_width(std::string_view t)
{
	// The width is in bytes, two and three for the last two, so that the caller removes a whole
	// UTF-8 sequence and not a part of it.
	for (std::string_view space : {" ", "\t", "\xc2\xa0", "\xe2\x80\xaf"})
		if (t.starts_with(space))
			return space.size();
	return 0;
}

std::string one_spaced(std::string_view t)
{
	std::string spaced;
	bool after_space = false;
	while (!t.empty()) {
		if (std::size_t width = space_width(t)) {
			after_space = true;
			t.remove_prefix(width);
			continue;
		}
		// A space is written only once a further byte follows it, which drops those at the end;
		// the test for an empty result drops those at the start.
		if (after_space && !spaced.empty())
			spaced += ' ';
		after_space = false;
		spaced += t.front();
		t.remove_prefix(1);
	}
	return spaced;
}

// Expects single spaces and none at the ends, as one_spaced() leaves them. Refusals carry the text
// as it was given here.
Normal normal_form(std::string_view t)
{
	Normal n{std::string(t), std::nullopt};
	if (auto why = wrapped(t))
		return {n.text, *why};
	// Only t loses the brackets. n keeps them, so a text that no later step changes comes back
	// with its brackets on.
	if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
		t = t.substr(1, t.size() - 2);
	if (auto log = common_log(t))
		return {*log, std::nullopt};
	if (same_word(t, "noon"))
		return {"12:00", std::nullopt};
	if (same_word(t, "midnight"))
		return {"00:00", std::nullopt};
	if (t.starts_with("now") && t.size() > 3) {
		if (t[3] == '+' || t[3] == '-')
			return {std::string(t.substr(3)), std::nullopt};
		if (t[3] == '/')
			return {n.text,
			    "a time rounded down to its unit is not "
			    "taken: write today for the start of the "
			    "day"};
	}
	if (auto basic = basic_form(t))
		return {*basic, std::nullopt};
	// Shared by ordinal_date() and twelve_hours(). Both may return without a rewritten time, and a
	// non-empty refusal is what tells a wrong field from a text of another form.
	std::string refusal;
	if (auto date = ordinal_date(t, refusal))
		return {*date, std::nullopt};
	if (!refusal.empty())
		return {n.text, refusal};
	std::vector<std::string> words = spaced_words(t);
	if (auto date = named_month(words))
		return {*date, std::nullopt};
	if (auto date = git_log(words))
		return {*date, std::nullopt};
	if (auto why = unsigned_span(words))
		return {n.text, *why};
	// The steps build on each other, and |= runs each of them whatever the earlier ones did:
	// "Today 8:02PM" becomes "today 8:02PM", then "today 20:02". Hours are padded last, so that a
	// clock with AM or PM is converted first.
	bool changed = lowered_keywords(words);
	changed |= twelve_hours(words, refusal);
	if (!refusal.empty())
		return {n.text, refusal};
	changed |= one_digit_hours(words);
	if (changed)
		return {joined(words), std::nullopt};
	return n;
}

} // namespace

Normal normalised(std::string_view t)
{
	return normal_form(one_spaced(t));
}

namespace {

// "<34>": the priority of a syslog message, off the front of t.
void drop_priority(std::string_view &t)
{
	// A position above 1 means that something stands between the brackets. "<34>1
	// 2026-12-22T10:00:01Z host" loses "<34>" and then "1 "; a line without the version loses only
	// the first.
	std::size_t end = t.find('>');
	if (t.starts_with('<') && end != std::string_view::npos && end > 1 &&
	    all_digits(t.substr(1, end - 1))) {
		t.remove_prefix(end + 1);
		// RFC 5424's version.
		if (t.starts_with("1 "))
			t.remove_prefix(2);
	}
}

// A word that may belong to the time before it: a year, a zone or an
// offset, or AM or PM.
bool part_of_a_time(std::string_view w)
{
	// Up to five capitals pass as a zone, such as UTC or CEST. A host name written that way does
	// too, and its line is then not taken for a pasted one.
	bool capitals = w.size() <= 5 &&
	    std::all_of(w.begin(), w.end(),
	        [](char c) { return c >= 'A' && c <= 'Z'; });
	return has_shape(w, "9999") || capitals || w.starts_with('+') ||
	    w.starts_with('-') || same_word(w, "AM") || same_word(w, "PM") ||
	    w.find('/') != std::string_view::npos;
}

} // namespace

// read_time() calls itself on the result, so this must not match its own output for ever. A syslog
// time comes back as three words where four are needed, a dated one as one where two are needed,
// and each "Date:" removed shortens the text.
std::optional<std::string> time_of_a_line(std::string_view t)
{
	if (same_word(t.substr(0, 5), "Date:")) {
		std::string_view rest = t.substr(5);
		take(rest, ' ');
		return std::string(rest);
	}
	std::string_view line = t;
	drop_priority(line);
	std::vector<std::string> w = spaced_words(line);
	// c[8] is read only when the first eight bytes fit and the size is not eight, so it exists.
	auto clock = [](std::string_view c) {
		return has_shape(c.substr(0, 8), "99:99:99") &&
		    (c.size() == 8 || c[8] == '.');
	};
	// The fourth word decides: "Dec 22 10:00:01 host" is a line and yields its first three words,
	// while "Dec 22 10:00:01 2026" is a time in itself and is left whole.
	if (w.size() >= 4 && month_number(w[0]) > 0 && w[1].size() <= 2 &&
	    all_digits(w[1]) && clock(w[2]) && !part_of_a_time(w[3]))
		return fmt::format("{} {} {}", w[0], w[1], w[2]);
	// The shape is tested only as far as the hour; the whole first word is returned, with its
	// minutes, fraction and zone.
	bool dated_and_clocked =
	    w.size() >= 2 && has_shape(w[0].substr(0, 13), "9999-99-99T99");
	if (dated_and_clocked && !part_of_a_time(w[1]))
		return w[0];
	return std::nullopt;
}

} // namespace loginrec::time_fields
