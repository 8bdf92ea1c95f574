// The hints of refusals: what a text from elsewhere is told to write,
// and that what it is told reads as the instant the text meant.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "base/calendar.hpp"
#include "labelled.hpp"
#include "text/time_parse.hpp"
#include "time_case.hpp"

namespace loginrec {
namespace {

using test::by_label;
using test::Labelled;
using namespace test::time_case;

struct HintCase : Labelled {
	const char *text;
	const char *problem; // within the refusal
};

class Hint : public testing::TestWithParam<HintCase> {};

TEST_P(Hint, IsTheRefusal)
{
	const HintCase &c = GetParam();
	TimeReading r = read_time(c.text, Zone::utc, now);
	EXPECT_FALSE(r.time) << c.text;
	EXPECT_NE(r.problem.find(c.problem), std::string::npos)
	    << c.text << ": " << r.problem;
}

// What other tools take and this one refuses, saying what to write.
const HintCase hint_cases[] = {
    {{"month_first"}, "12/25/2023", "write 2023-12-25"},
    {{"day_first"}, "25/12/2023", "write 2023-12-25"},
    {{"either_first"}, "01/02/2023",
        "write 2023-01-02 (month first) or 2023-02-01 (day first)"},
    {{"day_first_with_points"}, "5.12.2023", "write 2023-12-05"},
    {{"slashes_for_dashes"}, "2023/12/25 10:00", "write 2023-12-25"},
    {{"two_digit_year"}, "26-12-22", "write the year with four digits"},
    {{"two_digit_year_that_is_no_day"}, "97-02-10",
        "write 1997-02-10 (the year with four digits)"},
    {{"two_digit_year_first_with_a_clock"}, "97/02/10 17:32:01 UTC",
        "write 1997-02-10 17:32:01 UTC"},
    {{"two_digit_year_of_one_digit_fields"}, "72-9-24",
        "write the year with four digits"},
    {{"two_digit_year_last"}, "9/24/72", "write the year with four digits"},
    {{"two_digit_year_after_a_month_name"}, "24-sep-72",
        "write the year with four digits"},
    {{"two_digit_year_in_one_word"}, "22DEC78",
        "write the year with four digits"},
    {{"two_digit_year_of_rfc_822"}, "21 Nov 97 09:55:06 GMT",
        "write the year with four digits"},
    {{"two_digit_year_of_rfc_850"}, "Sunday, 06-Nov-94 08:49:37 GMT",
        "write the year with four digits"},
    {{"two_digit_year_after_a_month_and_day"}, "Sep 24, 72",
        "write the year with four digits"},
    {{"an_hour_alone_or_seconds"}, "23",
        "write 23:00 for a time of the clock, or @23 for seconds"},
    {{"a_mail_header"}, "Date: Tue, 22 Dec 2026 10:00:01 +0000",
        "give the time alone: write Tue, 22 Dec 2026 10:00:01 +0000"},
    {{"a_mail_header_of_no_time"}, "Date: Tue, 32 Dec 2026", "no day 32"},
    {{"a_syslog_line"}, "Dec 22 10:00:01 host sshd[12]: Accepted",
        "give the time alone: write Dec 22 10:00:01"},
    {{"a_syslog_line_with_its_priority"}, "<34>Oct 11 22:14:15 host su: x",
        "give the time alone: write Oct 11 22:14:15"},
    {{"a_line_of_rfc_5424"}, "<34>1 2026-12-22T10:00:01.003Z host su - - x",
        "give the time alone: write 2026-12-22T10:00:01.003Z"},
    {{"a_line_of_the_journal"}, "2026-12-22T10:00:01+0000 host sshd[1]: x",
        "give the time alone: write 2026-12-22T10:00:01+0000"},
};

INSTANTIATE_TEST_SUITE_P(Table, Hint, testing::ValuesIn(hint_cases), by_label);

// What a person writes on following a refusal's hint: the time it says
// to write, without the words that explain it; where it says what to
// write for a word of the text ("for CET write +01:00"), the text with
// that in the word's place.
std::string followed(std::string text, const std::string &hint)
{
	std::size_t at = hint.find("write ");
	std::size_t skip = 6;
	if (at == std::string::npos) {
		at = hint.find("add a unit: ");
		skip = 12;
	}
	if (at == std::string::npos)
		return "";
	std::string written = hint.substr(at + skip);
	for (const char *end : {" for ", " (", ", or ", " or "})
		written.resize(std::min(written.size(), written.find(end)));
	std::size_t for_at = hint.rfind("for ", at);
	if (for_at == std::string::npos)
		return written;
	std::string word = hint.substr(for_at + 4, at - for_at - 5);
	std::size_t in_text = text.find(word);
	if (word.find(' ') != std::string::npos || in_text == std::string::npos)
		return written;
	return text.replace(in_text, word.size(), written);
}

// A refusal's hint is a time to write instead: read as the hint says,
// it is the instant the text meant, never midnight or another hour.
TEST(ReadTime, AHintLeadsToTheInstantMeant)
{
	const struct {
		const char *text;
		std::int64_t meant;
	} cases[] = {
	    {"22/12/2026 10:00:01", 1797933601},
	    {"12/22/2026 10:00:01 AM", 1797933601},
	    {"12/22/2026 10:00:01 PM", 1797976801},
	    {"22.12.2026 10:00:01", 1797933601},
	    {"2026/12/22 10:00:01", 1797933601},
	    {"22/12/2026 10:00:01 +0200", 1797933601 - 7200},
	    {"25/12/2023", 1703462400},
	    {"-1766397601", -1766397601},
	    {"+1766397601", 1766397601},
	    {"-5", now - 300},
	    {"04.08", today + std::int64_t{4} * 3600 + std::int64_t{8} * 60},
	    {"2026.12", 1796083200},
	    {"202612221609", 1797955740},
	    {"23", today + 23 * hour},
	    {"97/02/10 17:32:01 UTC", 855595921},
	    {"2 days", now - 2 * day},
	    {"1.5h", now - 5400},
	    {"2026-12-22 10:00 PDT", today + 17 * hour},
	    {"2026-12-22 08:00 CST", today + 14 * hour},
	    {"Fri Dec 25 10:00:01 CET 2026", 1798189201},
	    {"2026-10-25 02:30 Europe/Paris", 1792888200},
	    {"Date: Tue, 22 Dec 2026 10:00:01 +0000", today + 36001},
	    {"Dec 22 10:00:01 host sshd[12]: Accepted", today + 36001},
	};
	for (const auto &c : cases) {
		TimeReading refused = read_time(c.text, Zone::utc, now);
		ASSERT_FALSE(refused.time) << c.text;
		std::string written = followed(c.text, refused.problem);
		ASSERT_NE(written, "") << c.text << ": " << refused.problem;
		TimeReading reading = read_time(written, Zone::utc, now);
		EXPECT_EQ(reading.time, c.meant)
		    << c.text << " -> " << refused.problem << " -> " << written
		    << ": " << reading.problem;
	}
}

} // namespace
} // namespace loginrec
