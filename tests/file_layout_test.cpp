// What the reader returns for files of every shape: whole records back to
// back are returned as stored, anything else is refused outright.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

// The bytes of one file and the records a walk over it must give.
struct SizeCase : Labelled {
	std::string bytes;
	std::vector<Record> expected; // empty: the file yields nothing
};

// For extra from 1 to 39 the size is no multiple of 40, so the file must be refused whole,
// including the good records at its front.
std::string ragged(const std::vector<Record> &records, std::size_t extra)
{
	return records_bytes(records) + std::string(extra, 'z');
}

const std::vector<Record> all_zero = {{}, {}, {}};

// The sizes sit on both sides of a record boundary: 39 is one byte short of a record, 81 and 121
// are one byte over, and 159 is one short of four. The zero-filled records must come back as
// records, not be taken for the end.
std::vector<SizeCase> size_cases()
{
	const std::vector<Record> one = {three_records[0]};
	const std::vector<Record> two = {three_records[0], three_records[1]};
	return {
	    {{"empty"}, "", {}},
	    {{"short_of_one_record"}, std::string(39, 'a'), {}},
	    {{"one_record"}, records_bytes(one), one},
	    {{"two_records"}, records_bytes(two), two},
	    {{"two_records_and_a_byte"}, ragged(two, 1), {}},
	    {{"three_records_and_a_byte"}, ragged(three_records, 1), {}},
	    {{"three_records_and_39_bytes"}, ragged(three_records, 39), {}},
	    {{"all_zero_records"}, records_bytes(all_zero), all_zero},
	};
}

class FileSize : public RecordFileTest,
                 public testing::WithParamInterface<SizeCase> {};

TEST_P(FileSize, YieldsWholeRecordsOrNothing)
{
	const SizeCase &c = GetParam();
	write_bytes("f", c.bytes);
	use("f");

	// With nothing expected the loop is skipped, so the very first getutent must give null.
	for (const Record &r : c.expected)
		EXPECT_TRUE(holds(getutent(), r));
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSize, testing::ValuesIn(size_cases()), by_label);

class PassThrough : public RecordFileTest {};

TEST_F(PassThrough, FullWidthFieldsArriveUnterminated)
{
	// The strings fill their fields exactly, 8, 8 and 16 characters, which leaves no room for a
	// terminator.
	const Record full = {"ttyABCDE", "longname", "host.example.com", 42};
	write("f", {full});
	use("f");

	struct utmp *u = getutent();
	ASSERT_TRUE(holds(u, full));
	// The search covers just the field, so it proves that no zero was put in place of the last
	// character. Callers must bound their reads by the field's size.
	EXPECT_EQ(std::memchr(u->ut_line, 0, sizeof u->ut_line), nullptr);
	EXPECT_EQ(std::memchr(u->ut_name, 0, sizeof u->ut_name), nullptr);
	EXPECT_EQ(std::memchr(u->ut_host, 0, sizeof u->ut_host), nullptr);
}

TEST_F(PassThrough, EveryByteValueAndTrailingGarbageArriveAsStored)
{
	std::string bytes(recordio::layout::record_size, '\0');
	// The values fall from 255 by 5 a byte to 60 at the last of the 40, so none is zero before the
	// next line sets one.
	for (std::size_t i = 0; i < bytes.size(); i++)
		bytes[i] = static_cast<char>(0xff - 5 * i); // no zero byte
	// Nonzero bytes follow this zero, so a reader that copied fields as strings or cleared what
	// follows a terminator would be caught.
	bytes[3] = '\0';                                    // garbage after it
	write_bytes("f", bytes);
	use("f");

	EXPECT_TRUE(holds_bytes(getutent(), bytes));
}

// A time stored in either byte order reaches the caller byte for byte; it
// reads back as the number written only when that order is the host's.
class TimeByteOrder : public RecordFileTest,
                      public testing::WithParamInterface<recordio::ByteOrder> {
};

TEST_P(TimeByteOrder, ReachesTheCallerUnconverted)
{
	// All eight bytes differ, so a swapped value cannot pass for the original.
	constexpr std::int64_t when = 0x0102030405060708;
	std::string bytes =
	    records_bytes({{"tty1", "root", "", when}}, GetParam());
	write_bytes("f", bytes);
	use("f");

	struct utmp *u = getutent();
	ASSERT_TRUE(holds_bytes(u, bytes));
	bool host_order = GetParam() != recordio::other_byte_order();
	// In the foreign order the same bytes read back reversed, which shows that the reader did not
	// convert them.
	EXPECT_EQ(u->ut_time, host_order ? when : 0x0807060504030201);
}

INSTANTIATE_TEST_SUITE_P(Orders, TimeByteOrder,
    testing::Values(recordio::ByteOrder::big, recordio::ByteOrder::little),
    [](const auto &info) {
	    return info.param == recordio::ByteOrder::big ? "big" : "little";
    });

TEST_F(PassThrough, TimeInNativeOrderReadsBackAsTheSameNumber)
{
	const std::vector<std::int64_t> times = {
	    0, 1, -1, 1766419757, INT64_MAX, INT64_MIN};
	// The records differ in nothing but the time. The extremes and -1 would expose a value
	// narrowed to 32 bits or stripped of its sign.
	std::vector<Record> records(times.size(), {"tty1", "root", "", 0});
	for (std::size_t i = 0; i < times.size(); i++)
		records[i].time = times[i];
	write("f", records);
	use("f");

	for (std::int64_t t : times) {
		// Each value is compared before the next getutent, which reuses the buffer.
		struct utmp *u = getutent();
		ASSERT_NE(u, nullptr);
		EXPECT_EQ(u->ut_time, t);
	}
}

} // namespace
} // namespace test
