// What check finds in one record: notes and findings of each field, and
// a time that looks stored in the other byte order, told only where that
// order makes it plausible.
#include <gtest/gtest.h>
#include <string>

#include "record_test.hpp"
#include "rules/record_checks.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

TEST(RecordChecks, FindWhatIsWrongWithEachField)
{
	const struct {
		std::string bytes;
		bool full, non_printable, after_zero;
	} cases[] = {
	    {test::records_bytes({{"tty1", "alice", "", 1}}), false, false,
	        false},
	    {test::records_bytes({{"tty1", "eightchr", "", 1}}), true, false,
	        false},
	    {test::records_bytes({{"tty1", "r\x1b", "", 1}}), false, true,
	        false},
	    {test::records_bytes({{"tty1", std::string("ab\0cd", 5), "", 1}}),
	        false, false, true},
	};
	for (const auto &c : cases) {
		const char *r = c.bytes.data();
		FieldFindings found = find_in_field(r, layout::name);
		EXPECT_EQ(found.fills_its_width, c.full);
		EXPECT_EQ(found.non_printable, c.non_printable);
		EXPECT_EQ(found.bytes_after_its_zero, c.after_zero);
		EXPECT_FALSE(find_in_field(r, layout::line).fills_its_width);
	}
}

TEST(RecordChecks, TellATimeInTheOtherOrderOnlyWhereThatOrderIsPlausible)
{
	const recordio::ByteOrder other = recordio::other_byte_order();
	const struct {
		std::int64_t time;
		recordio::ByteOrder stored;
		std::optional<std::int64_t> other_order;
	} cases[] = {
	    {1797955757, recordio::ByteOrder::native, std::nullopt},
	    {1797955757, other, 1797955757},
	    {0, other, std::nullopt},
	    // Implausible both ways: no finding.
	    {-5, recordio::ByteOrder::native, std::nullopt},
	    {4294967297, recordio::ByteOrder::native, std::nullopt},
	};
	for (const auto &c : cases) {
		std::string bytes =
		    test::records_bytes({{"l", "u", "", c.time}}, c.stored);
		EXPECT_EQ(time_in_the_other_order(bytes.data()), c.other_order)
		    << c.time;
	}
}

} // namespace
} // namespace loginrec
