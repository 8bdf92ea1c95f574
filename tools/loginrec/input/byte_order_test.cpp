// The byte order a file's times are read in: the times of its first and
// last blocks fit one order only when none is plausible the other way
// and all are this way.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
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

class FileOrder : public test::RecordFileTest {
protected:
	// The order f is read in, given that, and what is said of it on
	// the standard error.
	std::pair<ByteOrder, std::string> read_in(
	    std::optional<ByteOrder> given)
	{
		OrderRead read = order_to_read(Source(path("f")), given);
		return {read.order,
		    read.note ? "loginrec: " + worded(*read.note) + "\n" : ""};
	}
};

// Without an order given the file's own times choose: the other order
// only when every nonzero time fits it and none fits this host's, and
// said.  Given one, it is taken, and said to be contradicted when every
// time fits the other only.
TEST_F(FileOrder, IsGivenOrTheOneTheTimesFitAndSaidWhereNotPlain)
{
	const ByteOrder other = recordio::other_byte_order();
	const std::string other_name = order_name(other);
	const std::string native_name = order_name(ByteOrder::native);
	const std::string f = path("f");
	const std::string note = "loginrec: " + f + ": times read " +
	    other_name +
	    "-endian: they fit only that order; give --byte-order to choose\n";
	auto contradicted = [&](const std::string &told,
	                        const std::string &looks) {
		return "loginrec: " + f + ": times read " + told +
		    "-endian fall outside 1970-2106; the file looks " + looks +
		    "-endian\n";
	};
	const std::vector<std::int64_t> day = {1797926400, 0, 1797930000};
	const struct {
		const char *label;
		std::string bytes;
		std::optional<ByteOrder> given;
		ByteOrder read_in;
		std::string said;
	} cases[] = {
	    {"other_order", in_order(day, other), {}, other, note},
	    {"native_order", in_order(day, ByteOrder::native), {},
	        ByteOrder::native, ""},
	    {"other_order_but_told_native", in_order(day, other),
	        ByteOrder::native, ByteOrder::native,
	        contradicted(native_name, other_name)},
	    {"other_order_but_told_so_by_name", in_order(day, other),
	        opposite(other), opposite(other),
	        contradicted(native_name, other_name)},
	    {"native_order_but_told_the_other",
	        in_order(day, ByteOrder::native), other, other,
	        contradicted(other_name, native_name)},
	    {"mixed", in_order(day, other) + in_order(day, ByteOrder::native),
	        {}, ByteOrder::native, ""},
	    {"no_time_at_all", in_order({0}, ByteOrder::native), {},
	        ByteOrder::native, ""},
	};
	for (const auto &c : cases) {
		write_bytes("f", c.bytes);
		auto [order, said] = read_in(c.given);
		EXPECT_EQ(order, c.read_in) << c.label;
		EXPECT_EQ(said, c.said) << c.label;
	}
}

} // namespace
} // namespace loginrec
