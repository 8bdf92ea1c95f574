// What a text that is no time most likely meant, said as what to write
// instead: the time a number, a date in another order or a year of two
// digits spells, each hint a time that reads as the instant meant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace loginrec::time_fields {

// A number that is no time (not 8 or 14 digits, nor 9 or 10): the date,
// the clock or the seconds it spells.
std::string bare_number_problem(std::string_view number);

// The forms people bring from elsewhere that are not taken (dates in
// another order, years of two digits, compact ISO weeks, days of the
// year): why, and what to write; none for a text of no such form.
std::optional<std::string> known_refusal(std::string_view t);

} // namespace loginrec::time_fields
