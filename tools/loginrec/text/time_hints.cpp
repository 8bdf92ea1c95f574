/*
 * Turns a text that was not taken as a time into advice on what to write. bare_number_problem()
 * sorts a number by how many digits stand before and after its point, and known_refusal() goes by
 * the shape of the first word and then of the whole text. In both the first match wins, so the
 * narrower tests stand before the wider ones. Several hints are tried on the real readers with a
 * Wall that is then dropped; there a Problem that tests true means that the reading does not fit.
 */
#include "text/time_hints.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <vector>

#include "text/time_fields.hpp"
#include "text/time_forms.hpp"

namespace loginrec::time_fields {
namespace {

std::string seconds_hint(std::string_view number)
{
	return fmt::format(
	    "write @{} for seconds since 1970", shortened(number));
}

// "2026-12-22", where the first eight digits are a date.
std::optional<std::string> date_in(std::string_view digits)
{
	Wall wall;
	// Only the first eight digits count, so a longer number such as "20261222160" still gives
	// 2026-12-22.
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
	// compact_form() wants 14 digits, so missing seconds are filled with "00" for the trial:
	// "202612221609" is tried as "20261222160900".
	if (digits.size() != 12 || !(seconds.empty() || seconds.size() == 2) ||
	    compact_form(
	        fmt::format("{}{}", digits, seconds.empty() ? "00" : seconds),
	        wall))
		return std::nullopt;
	// date_in() has a value here, since compact_form() has just accepted the same eight digits.
	// Seconds are shown only if they were given.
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
	// take_clock() shortens the view it reads, so hms stays whole for the message.
	std::string_view clock = hms;
	std::vector<std::string> forms;
	if (!take_clock(clock, wall))
		forms.push_back(hms + " for a time of the clock");
	// A first day is added to try the digits as a month. "202612" reads both as 20:26:12 and as
	// 2026-12 and gets both hints; "131015" has no month 15 and gets the clock alone.
	if (date_in(fmt::format("{}01", digits)))
		forms.push_back(fmt::format("{}-{} for the month",
		    digits.substr(0, 4), digits.substr(4)));
	if (forms.empty())
		return std::nullopt;
	return fmt::format("write {}", fmt::join(forms, ", or "));
}

// The parts of t between its separators.
std::vector<std::string_view> parts_of(std::string_view t, char separator)
{
	std::vector<std::string_view> parts;
	// The condition is <= so that an empty text, or one that ends in a separator, still gives a
	// last, empty part. The result is never empty, which lets two_digit_year() read words[0] at
	// once.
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
	// The hour must have one or two characters, all digits, before std::stoi() sees it. A rest
	// that starts with "T" has an empty clock and ends here, without a hint.
	if (colon == std::string_view::npos || colon == 0 || colon > 2 ||
	    !all_digits(clock.substr(0, colon)))
		return std::nullopt;
	int hours = std::stoi(std::string(clock.substr(0, colon)));
	std::string_view half = after.substr(0, after.find(' '));
	if (same_word(half, "AM") || same_word(half, "PM")) {
		if (hours < 1 || hours > 12)
			return std::nullopt;
		// 12 counts as 0 before the half day is added: 12 AM is 00, 12 PM is 12 and 10 PM is 22.
		hours = hours % 12 + (same_word(half, "PM") ? 12 : 0);
		after = trimmed(after.substr(half.size()));
	}
	// The minutes and seconds are copied as written: "10:00:01 PM +0200" becomes " 22:00:01
	// +0200".
	return fmt::format(" {:02}{}{}{}", hours, clock.substr(colon),
	    after.empty() ? "" : " ", after);
}

// "12/25/2023", "25.12.2023", "2023/12/25": a date with its fields in
// another order or other separators, as the ISO form to write, the
// clock after it kept.
std::optional<std::string> reordered_date(
    std::string_view date, std::string_view rest)
{
	// A clock that cannot be told ends the hint altogether; a date given without it would name
	// midnight.
	std::optional<std::string> clock = clock_for_hint(rest);
	if (!clock)
		return std::nullopt;
	char separator = date.find('/') != std::string_view::npos ? '/' : '.';
	std::vector<std::string_view> parts = parts_of(date, separator);
	if (parts.size() != 3 ||
	    !std::all_of(parts.begin(), parts.end(), [](std::string_view p) {
		    // At most four digits in a part keep std::stoi() within range.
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
	// Points mean day first. With slashes a number above 12 can only be the day, so "25/12/2023"
	// gives 2023-12-25.
	if (separator == '.' || (a > 12 && b <= 12))
		return fmt::format("write {}", iso(y, b, a));
	// Either the second number can only be a day, as in "12/25/2023", or both are equal and the
	// order makes no difference.
	if (b > 12 || a == b)
		return fmt::format("write {}", iso(y, a, b));
	// Both numbers are 12 or less and differ here, so the text fits two dates and the hint gives
	// both.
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
	// The weekday is dropped so that "Sunday, 06-Nov-94" is judged by its date; a weekday alone
	// leaves no words.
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
		// The first and last parts must be short, so "2026-12-22" does not match; only the middle
		// one may be a name.
		if (parts.size() == 3 && short_number(parts[0]) &&
		    short_number(parts[2]) &&
		    (short_number(parts[1]) || month_number(parts[1]) > 0))
			return true;
	}
	std::size_t day = date.find_first_not_of("0123456789");
	// For "22DEC78" day is 2 and the length 7: two digits, three letters, two digits. A word of
	// digits alone has day at npos and fails the upper bound, before any substr() is reached.
	if (day >= 1 && day <= 2 && date.size() == day + 5 &&
	    month_number(date.substr(day, 3)) > 0 &&
	    short_number(date.substr(day + 3)))
		return true;
	// The day loses its comma here, so that "24," in "Sep 24, 72" passes as a number.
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
	// The caller has matched "99-99-99" or "99/99/99", so the third character is the separator and
	// each part has two digits.
	char separator = date[2];
	std::vector<std::string_view> parts = parts_of(date, separator);
	int year = std::stoi(std::string(parts[0]));
	std::optional<std::string> clock = clock_for_hint(rest);
	// Up to 31 the first number could be a day as well, so no date is proposed and known_refusal()
	// goes on to its general advice: "26-12-22" ends that way, "97-02-10" does not.
	if (year <= 31 || !clock)
		return std::nullopt;
	return fmt::format("write {}-{}-{}{} (the year with four digits)",
	    year < 69 ? 2000 + year : 1900 + year, parts[1], parts[2], *clock);
}

} // namespace

std::string bare_number_problem(std::string_view number)
{
	std::size_t point = number.find_first_of(".,");
	std::string_view digits = number.substr(0, point);
	std::string_view fraction =
	    point == std::string_view::npos ? "" : number.substr(point + 1);
	std::size_t n = digits.size();
	// This comes first because the later rules would take the 12 digits of touch -t for seconds.
	if (auto touch = touch_form(digits, fraction))
		return fmt::format("write {}", *touch);
	// "2026.356", "04.08", "2026.12": a day of the year, a clock, a
	// month, not seconds.
	if (n == 4 && fraction.size() == 3)
		return "a day of the year is not taken: give the date";
	if (n <= 2 && fraction.size() == 2)
		return fmt::format("write {:0>2}:{} for a time of the clock",
		    digits, fraction);
	// A month of one digit is padded on the left: "2026.3" becomes "2026-03".
	if (n == 4 && fraction.size() <= 2 && !fraction.empty())
		return fmt::format(
		    "write {}-{:0>2} for the month", digits, fraction);
	if (!fraction.empty())
		return seconds_hint(number);
	// Below 24 the number could be an hour, so both readings are offered: "23" as 23:00 or as @23.
	if (n <= 2 && std::stoi(std::string(digits)) < 24)
		return fmt::format(
		    "write {:0>2}:00 for a time of the clock, or "
		    "@{} for seconds since 1970",
		    digits, digits);
	// Thirteen digits that start with a date may be a date and clock short of one digit, like
	// "2026122216091". They are not called milliseconds but go on to the hint that offers seconds
	// or the date.
	bool cut_date = n == 13 &&
	    (digits.starts_with("19") || digits.starts_with("20")) &&
	    date_in(digits);
	if (!cut_date && (n == 13 || n == 16 || n == 19)) {
		// The first ten digits are the seconds and the other 3, 6 or 9 the fraction: 1797933601284
		// becomes @1797933601.284.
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
	// Six digits that are neither a clock nor a month fall through to the hint for seconds.
	if (n == 6)
		if (auto form = six_digit_form(digits))
			return *form;
	if (n == 7)
		return "a day of the year is not taken: give the date";
	if (n > 19)
		return fmt::format("a number of {} digits is no time", n);
	return seconds_hint(number);
}

std::optional<std::string> known_refusal(std::string_view t)
{
	// A text that starts with "T", such as "Tue", gives an empty date that fits no shape below;
	// two_digit_year() still sees the whole text.
	std::string_view date =
	    t.substr(0, std::min(t.size(), t.find_first_of("T ")));
	auto shaped = [&](std::string_view shape) {
		return has_shape(date, shape);
	};
	// This stands before two_digit_year(), which matches these shapes too but cannot say which
	// date to write.
	if (shaped("99-99-99") || shaped("99/99/99"))
		if (auto hint = year_first(date, t.substr(date.size())))
			return hint;
	if (two_digit_year(t))
		return "write the year with four digits";
	// "2026W502" is cut into "2026", "W50" and "2" and becomes "2026-W50-2"; with seven characters
	// the last piece and its dash are empty.
	if (shaped("9999W99") || shaped("9999W999"))
		return fmt::format("write the ISO week as {}-{}{}{}",
		    date.substr(0, 4), date.substr(4, 3),
		    date.size() == 8 ? "-" : "", date.substr(7));
	if (shaped("9999-999"))
		return "a day of the year is not taken: give the date";
	// Short years were answered above, so "9/24/72" does not get here, while "9/24/1972" does.
	if (date.find_first_of("/.") != std::string_view::npos)
		return reordered_date(date, t.substr(date.size()));
	return std::nullopt;
}

} // namespace loginrec::time_fields
