// The byte order a file's times are read in: the times of its first and
// last blocks fit one order only when none is plausible the other way
// and all are this way.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "input/byte_order.hpp"
#include "labelled.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

using recordio::ByteOrder;

std::string in_order(const std::vector<std::int64_t> &times, ByteOrder order)
{
	std::vector<recordio::Record> records;
	records.reserve(times.size());
	for (std::int64_t t : times)
		records.push_back({"l", "u", "", t});
	return test::records_bytes(records, order);
}

TEST(JudgeTimes, NamesAnOrderOnlyWhenEveryTimeFitsItAlone)
{
	const ByteOrder other = recordio::other_byte_order();
	const struct {
		const char *label;
		std::string first, last;
		TimesFit fit;
	} cases[] = {
	    {"this_hosts", in_order({1797955757, 0}, ByteOrder::native), "",
	        TimesFit::this_host},
	    {"the_others", in_order({1797955757, 0}, other), "",
	        TimesFit::other_only},
	    {"in_the_last_block_too", in_order({1797955757}, other),
	        in_order({1797955758}, other), TimesFit::other_only},
	    {"mixed", in_order({1797955757}, other),
	        in_order({1797955757}, ByteOrder::native), TimesFit::either},
	    {"none_at_all", in_order({0, 0}, ByteOrder::native), "",
	        TimesFit::either},
	    {"implausible_either_way", in_order({-5}, ByteOrder::native), "",
	        TimesFit::either},
	    // The last plausible second, 2106-02-07T06:28:15Z, and the next.
	    {"at_the_edge_of_plausible",
	        in_order({4294967295}, ByteOrder::native), "",
	        TimesFit::this_host},
	    {"past_it", in_order({4294967297}, ByteOrder::native), "",
	        TimesFit::either},
	};
	for (const auto &c : cases)
		EXPECT_EQ(judge_times(c.first, c.last), c.fit) << c.label;
}

TEST(ByteOrderNames, NameEachOrderForWhatItIs)
{
	EXPECT_STREQ(order_name(ByteOrder::big), "big");
	EXPECT_STREQ(order_name(ByteOrder::little), "little");
	EXPECT_STREQ(order_name(ByteOrder::native),
	    order_name(opposite(recordio::other_byte_order())));
	EXPECT_EQ(opposite(ByteOrder::big), ByteOrder::little);
	EXPECT_EQ(opposite(ByteOrder::little), ByteOrder::big);
}

} // namespace
} // namespace loginrec
