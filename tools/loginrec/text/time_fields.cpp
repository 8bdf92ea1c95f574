/*
 * Reads the parts of a written time from the front of a string view and words the refusal of what
 * does not fit. The small take functions remove what they read from the view, so the calls must
 * follow the order of the text. take_clock reads the time of day into a Wall and leaves the rest,
 * which take_zone can read as an offset or a named zone and must use up whole. A Problem that
 * holds nothing means the part was accepted.
 */
#include "text/time_fields.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>

#include "base/calendar.hpp"

namespace loginrec::time_fields {
namespace {

constexpr std::string_view months[] = {"January", "February", "March", "April",
    "May", "June", "July", "August", "September", "October", "November",
    "December"};
constexpr std::string_view weekdays[] = {"Monday", "Tuesday", "Wednesday",
    "Thursday", "Friday", "Saturday", "Sunday"};

// The index in names of word, the name or its first three letters, in
// any case; -1 for none.
template <std::size_t n>
int name_index(std::string_view word, const std::string_view (&names)[n])
{
	// No two names in either list share their first three letters, so the first match is the only
	// one. "Sept" is neither a whole name nor three letters, and finds none.
	auto named = std::find_if(
	    std::begin(names), std::end(names), [&](std::string_view name) {
		    return same_word(word, name) ||
		        same_word(word, name.substr(0, 3));
	    });
	return named == std::end(names)
	    ? -1
	    : static_cast<int>(named - std::begin(names));
}

void drop_trailing_zeros(std::string &digits)
{
	// With no digit but zeros, or none at all, find_last_not_of gives npos, and npos + 1 wraps to
	// 0, which erases the whole string: "500" becomes "5", "000" becomes "".
	digits.erase(digits.find_last_not_of('0') + 1);
}

// A fraction of a minute, the n digits of 0.F, as seconds: 60 × 0.F is
// 6F / 10^(n-1), so its whole seconds are the first two of the n + 1
// digits of 6F, and the rest, left in digits, the fraction of a second.
std::int64_t minute_fraction(std::string &digits)
{
	if (digits.empty())
		return 0;
	// Multiplies by 6 from the last digit, as on paper. For "125" the product is "0750": 07 whole
	// seconds, and "50" left, trimmed to "5", for 7.5 seconds. A carry is at most 5, so the whole
	// seconds never pass 59.
	std::string product(digits.size() + 1, '0');
	int carry = 0;
	for (std::size_t i = digits.size(); i-- > 0;) {
		int v = (digits[i] - '0') * 6 + carry;
		product[i + 1] = static_cast<char>('0' + v % 10);
		carry = v / 10;
	}
	product[0] = static_cast<char>('0' + carry);
	std::int64_t whole = (product[0] - '0') * 10 + (product[1] - '0');
	digits = product.substr(2);
	drop_trailing_zeros(digits);
	return whole;
}

// A field of a clock past its most, named, and where it is.
Problem out_of_range(
    const char *field, int value, int most, const char *where = "")
{
	// Only the upper end is tested, since the values passed in come from digits without a sign.
	if (value <= most)
		return std::nullopt;
	return fmt::format("no {0} {1:02}{3}: the {0}s are 00 to {2:02}", field,
	    value, most, where);
}

// "+01:00", "+0100", "+01", "+00:19:32", t after the sign.
Problem take_offset(char sign, std::string_view t, Wall &wall)
{
	auto h = take_digits(t, 2);
	// Minutes and seconds start at 0, so that leaving them out is allowed; once a colon or a digit
	// announces them, a failed read empties them and the offset is refused, as for "+01:".
	std::optional<int> mi = 0, sec = 0;
	if (take(t, ':')) {
		mi = take_digits(t, 2);
		if (take(t, ':'))
			sec = take_digits(t, 2);
	} else if (!t.empty() && is_digit(t[0])) {
		// The form without colons has no seconds: "+010032" leaves "32", which is refused below as
		// unexpected.
		mi = take_digits(t, 2);
	}
	if (!h || !mi || !sec)
		return "an offset is written +01:00, +0100 or +01";
	if (!t.empty())
		return unexpected(t);
	if (*h > 23)
		return "an offset is under 24 hours";
	if (auto problem = out_of_range("minute", *mi, 59, " in an offset"))
		return problem;
	if (auto problem = out_of_range("second", *sec, 59, " in an offset"))
		return problem;
	// The sign is put on the sum, not on the hours alone: "-05:30" is -(18000 + 1800) = -19800
	// seconds.
	std::int64_t east =
	    std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 + *sec;
	wall.offset = sign == '-' ? -east : east;
	return std::nullopt;
}

// The abbreviations of zones people meet most, and the offsets each
// stands for: those of its zones, the most used first.
struct Abbreviation {
	std::string_view name, offsets;
};
constexpr Abbreviation abbreviations[] = {{"WET", "+00:00"}, {"WEST", "+01:00"},
    {"BST", "+01:00 (Britain) or +06:00 (Bangladesh)"},
    {"IST", "+05:30 (India), +01:00 (Ireland) or +02:00 (Israel)"},
    {"CET", "+01:00"}, {"CEST", "+02:00"}, {"MET", "+01:00"},
    {"MEST", "+02:00"}, {"MEZ", "+01:00"}, {"MESZ", "+02:00"},
    {"EET", "+02:00"}, {"EEST", "+03:00"}, {"MSK", "+03:00"}, {"TRT", "+03:00"},
    {"EST", "-05:00"}, {"EDT", "-04:00"},
    {"CST", "-06:00 (America), +08:00 (China) or -05:00 (Cuba)"},
    {"CDT", "-05:00 (America) or -04:00 (Cuba)"}, {"MST", "-07:00"},
    {"MDT", "-06:00"}, {"PST", "-08:00"}, {"PDT", "-07:00"}, {"AKST", "-09:00"},
    {"AKDT", "-08:00"}, {"HST", "-10:00"},
    {"AST", "-04:00 (Atlantic) or +03:00 (Arabia)"}, {"ADT", "-03:00"},
    {"NST", "-03:30"}, {"NDT", "-02:30"}, {"BRT", "-03:00"}, {"BRST", "-02:00"},
    {"ART", "-03:00"}, {"CLT", "-04:00"}, {"CLST", "-03:00"}, {"JST", "+09:00"},
    {"KST", "+09:00"}, {"HKT", "+08:00"}, {"SGT", "+08:00"}, {"PHT", "+08:00"},
    {"WIB", "+07:00"}, {"ICT", "+07:00"}, {"PKT", "+05:00"}, {"NPT", "+05:45"},
    {"AEST", "+10:00"}, {"AEDT", "+11:00"}, {"ACST", "+09:30"},
    {"ACDT", "+10:30"}, {"AWST", "+08:00"}, {"NZST", "+12:00"},
    {"NZDT", "+13:00"}, {"SAST", "+02:00"}, {"CAT", "+02:00"},
    {"EAT", "+03:00"}, {"WAT", "+01:00"}};

// The refusal of a zone's abbreviation: the offsets to write in its
// place, where it is one of those known.
std::string abbreviation_refusal(std::string_view word)
{
	std::string_view offsets;
	// Compared exactly, in capitals, as the one caller passes it; no name is listed twice, so at
	// most one entry sets offsets.
	for (const Abbreviation &a : abbreviations)
		offsets = a.name == word ? a.offsets : offsets;
	if (offsets.empty())
		return "a zone abbreviation is not taken: give its offset "
		       "(most "
		       "name several zones)";
	return fmt::format(
	    "a zone abbreviation is not taken: for {} write {}", word, offsets);
}

// A zone written as a word, t at its first letter: UTC's names and the
// zone database's are read; what looks like a zone's abbreviation
// ("CET") is refused as one, any other word as a word that does not
// belong.
Problem take_named_zone(std::string_view t, Wall &wall)
{
	constexpr const char *name_letters =
	    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ/_";
	// Where all of t is such letters, find_first_not_of gives npos and substr takes the whole of
	// it.
	std::string_view word = t.substr(0, t.find_first_not_of(name_letters));
	// Only a slash admits digits and signs into the word. Without one they stay in rest, so
	// "UTC+1" is refused for its "+1".
	if (word.find('/') != std::string_view::npos) {
		// "America/Port-au-Prince", "Etc/GMT+5"; and points, so that a
		// name that climbs out of the zone directory is refused as no
		// zone's.
		constexpr const char *database_letters =
		    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ/"
		    "_-+.0123456789";
		word = t.substr(0, t.find_first_not_of(database_letters));
	}
	std::string_view rest = t.substr(word.size());
	constexpr std::string_view utc_names[] = {"Z", "UTC", "GMT", "UT"};
	if (std::any_of(std::begin(utc_names), std::end(utc_names),
	        [&](std::string_view utc) { return same_word(word, utc); })) {
		if (!rest.empty())
			return unexpected(rest);
		wall.offset = 0;
		return std::nullopt;
	}
	// Two to five capitals look like an abbreviation. The test comes after the UTC names, or "UTC"
	// and "GMT" would be refused here.
	bool capitals = word.size() >= 2 && word.size() <= 5 &&
	    std::all_of(word.begin(), word.end(),
	        [](char c) { return c >= 'A' && c <= 'Z'; });
	if (rest.empty() && word.find('/') != std::string_view::npos) {
		// The name is only noted; nothing here looks it up, so a zone that does not exist gets
		// this far too.
		wall.zone_name = word;
		return std::nullopt;
	}
	if (rest.empty() && capitals)
		return abbreviation_refusal(word);
	return unexpected(t);
}

} // namespace

bool is_digit(char c)
{
	// Compared by range, so that no locale matters and a char above ASCII, negative where char is
	// signed, is simply no digit.
	return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool all_digits(std::string_view t)
{
	// all_of holds for an empty range, so empty text is ruled out first.
	return !t.empty() && std::all_of(t.begin(), t.end(), is_digit);
}

bool same_word(std::string_view a, std::string_view b)
{
	auto lower = [](char c) {
		return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
		                            : c;
	};
	// The sizes are compared first because equal reads as many chars of b as a has. Only ASCII
	// letters are folded.
	return a.size() == b.size() &&
	    std::equal(a.begin(), a.end(), b.begin(),
	        [&](char x, char y) { return lower(x) == lower(y); });
}

bool take(std::string_view &t, char c)
{
	if (t.empty() || t[0] != c)
		return false;
	t.remove_prefix(1);
	return true;
}

std::optional<int> take_digits(std::string_view &t, std::size_t width)
{
	// Too few digits leave t untouched. Digits past width are not an error here: "123" read with
	// width 2 gives 12 and leaves "3" to the caller. A width of at most nine keeps the value
	// within an int.
	if (t.size() < width || !all_digits(t.substr(0, width)))
		return std::nullopt;
	int value = 0;
	for (std::size_t i = 0; i < width; i++)
		value = value * 10 + (t[i] - '0');
	t.remove_prefix(width);
	return value;
}

std::string_view take_word(std::string_view &t)
{
	// The word is empty, and t unchanged, where t does not start with a letter.
	std::size_t end = 0;
	while (end < t.size() && is_letter(t[end]))
		end++;
	std::string_view word = t.substr(0, end);
	t.remove_prefix(end);
	return word;
}

bool take_fraction(std::string_view &t, std::string &digits)
{
	digits.clear();
	// No fraction is no failure: digits is left empty, as it also is for ".000". False is kept for
	// a point or comma with no digit after it.
	if (t.empty() || (t[0] != '.' && t[0] != ','))
		return true;
	std::size_t end = 1;
	while (end < t.size() && is_digit(t[end]))
		end++;
	if (end == 1)
		return false;
	digits.assign(t.substr(1, end - 1));
	t.remove_prefix(end);
	drop_trailing_zeros(digits);
	return true;
}

bool has_shape(std::string_view t, std::string_view shape)
{
	// A '9' in shape stands for any digit and every other char for itself: "2024-01-31" has the
	// shape "9999-99-99".
	return t.size() == shape.size() &&
	    std::equal(shape.begin(), shape.end(), t.begin(),
	        [](char s, char c) { return s == '9' ? is_digit(c) : s == c; });
}

std::string_view trimmed(std::string_view t)
{
	constexpr const char *spaces = " \t\r\n";
	std::size_t start = t.find_first_not_of(spaces);
	// Text of nothing but spaces ends here, since substr would throw for a start of npos.
	if (start == std::string_view::npos)
		return {};
	return t.substr(start, t.find_last_not_of(spaces) + 1 - start);
}

std::string shortened(std::string_view text)
{
	constexpr std::size_t most = 40;
	if (text.size() <= most)
		return std::string(text);
	// The dots count towards the limit: 41 bytes become the first 37 and "...", 40 in all.
	return fmt::format("{}...", text.substr(0, most - 3));
}

std::string quoted(std::string_view text)
{
	return fmt::format("'{}'", shortened(text));
}

std::string unexpected(std::string_view rest)
{
	// Drops the one space that set the rest apart, so that the quotes start at the word itself.
	if (!rest.empty() && rest[0] == ' ')
		rest.remove_prefix(1);
	return fmt::format("unexpected {} after the time", quoted(rest));
}

Problem date_days(int year, int month, int day, std::int64_t &days)
{
	// Both ranges are checked before the casts to unsigned, and before month_name, which indexes
	// its table unchecked.
	if (month < 1 || month > 12)
		return fmt::format(
		    "no month {:02}: the months are 01 to 12", month);
	if (day < 1 || day > 31)
		return fmt::format(
		    "no day {:02}: the days of a month are 01 to 31", day);
	auto n = days_of(
	    {year, static_cast<unsigned>(month), static_cast<unsigned>(day)});
	// A day within 31 that its month lacks, such as 31 April; days is set only when the date
	// exists.
	if (!n)
		return fmt::format(
		    "{:04} has no {} {}", year, day, month_name(month));
	days = *n;
	return std::nullopt;
}

std::string_view month_name(int month)
{
	// month must be 1 to 12; nothing checks it here.
	return months[month - 1];
}

int month_number(std::string_view word)
{
	// Counts from 1, so the -1 of an unknown word becomes 0.
	return name_index(word, months) + 1;
}

int weekday_number(std::string_view word)
{
	// Counts from 0 for Monday, and is -1 for an unknown word, unlike month_number.
	return name_index(word, weekdays);
}

std::string_view weekday_name(std::int64_t weekday)
{
	// weekday must be 0 to 6, Monday first, as weekday_number gives it.
	return weekdays[weekday];
}

Problem take_clock(std::string_view &t, Wall &wall)
{
	auto h = take_digits(t, 2);
	if (!h || !take(t, ':'))
		return not_a_time;
	auto mi = take_digits(t, 2);
	if (!mi)
		return not_a_time;
	// Stays empty when no seconds are written, which decides below whether a fraction is of a
	// second or of a minute.
	std::optional<int> sec;
	if (take(t, ':') && !(sec = take_digits(t, 2)))
		return not_a_time;
	std::string fraction;
	if (!take_fraction(t, fraction))
		return not_a_time;
	// Midnight written as 24:00 and a leap second get advice of their own, so they are tested
	// before the ranges. "24:00:01" goes on to be refused as hour 24.
	if (*h == 24 && *mi == 0 && sec.value_or(0) == 0 && fraction.empty())
		return "24:00 is not taken: give 00:00 of the next day";
	if (sec == 60)
		return "a leap second (:60) is not taken";
	if (Problem problem = out_of_range("hour", *h, 23))
		return problem;
	if (Problem problem = out_of_range("minute", *mi, 59))
		return problem;
	if (Problem problem = out_of_range("second", sec.value_or(0), 59))
		return problem;
	// "12:30.5" has a fraction of a minute: minute_fraction gives 30 and empties fraction, for
	// 43200 + 1800 + 30 = 45030. It rewrites fraction to what is left of a second, so this has to
	// come before the move.
	wall.second = std::int64_t{*h} * 3600 + std::int64_t{*mi} * 60 +
	    (sec ? *sec : minute_fraction(fraction));
	wall.fraction = std::move(fraction);
	return std::nullopt;
}

Problem take_zone(std::string_view t, Wall &wall)
{
	// No zone at all is accepted and leaves wall as it was.
	if (t.empty())
		return std::nullopt;
	// One space may stand before the zone. It also picks the refusal at the end: text set apart by
	// it is named as unexpected, while text run on to the clock makes the whole no time.
	bool spaced = take(t, ' ');
	if (!t.empty() && is_letter(t[0]))
		return take_named_zone(t, wall);
	if (!t.empty() && (t[0] == '+' || t[0] == '-'))
		return take_offset(t[0], t.substr(1), wall);
	return spaced ? unexpected(t) : not_a_time;
}

} // namespace loginrec::time_fields
