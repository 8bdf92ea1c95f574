// Records read a block at a time, backward from a file's end and forward
// from a stream: every record once, in order, across block boundaries,
// from an offset, and what is left of a partial record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "input/blocks.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

constexpr auto record_size =
    static_cast<std::int64_t>(recordio::layout::record_size);

// A record's time doubles as its index, so a lost, repeated or misplaced record shows as a wrong
// time.
class Blocks : public test::RecordFileTest {
protected:
	// n records whose times count from 0.
	std::vector<recordio::Record> numbered(std::size_t n)
	{
		std::vector<recordio::Record> records;
		for (std::size_t i = 0; i < n; i++)
			records.push_back(
			    {"l", "u", "", static_cast<std::int64_t>(i)});
		return records;
	}

	FileDescriptor open_file(const char *name)
	{
		return FileDescriptor(::open(path(name).c_str(), O_RDONLY));
	}
};

std::int64_t time_of(const char *record)
{
	return recordio::record_time(record, recordio::ByteOrder::native);
}

// The sizes sit on both sides of a block boundary. Blocks are cut from the end, so with 3 *
// records_per_block + 7 records the short block is the last one read, holding records 6 to 0.
TEST_F(Blocks, BackwardHandsOutEveryRecordLastFirst)
{
	for (std::size_t n : {std::size_t{0}, std::size_t{1},
	         records_per_block - 1, records_per_block,
	         records_per_block + 1, 3 * records_per_block + 7}) {
		write("f", numbered(n));
		FileDescriptor fd = open_file("f");
		RecordsBackward back(
		    fd.get(), 0, static_cast<std::int64_t>(n) * record_size);
		std::int64_t expected = static_cast<std::int64_t>(n);
		while (const char *r = back.previous("f")) {
			EXPECT_EQ(time_of(r), --expected) << n;
			// expected was lowered just above, so it is now the index of r, and position() must
			// give where r starts.
			EXPECT_EQ(back.position(), expected * record_size) << n;
		}
		// Shows that the reader did not stop early.
		EXPECT_EQ(expected, 0) << n;
	}
}

TEST_F(Blocks, BackwardStopsAtItsStartAndSaysWhenTheFileShrank)
{
	write("f", numbered(10));
	FileDescriptor fd = open_file("f");
	// The end is exclusive: records 3 to 9 lie in the range.
	RecordsBackward from_three(fd.get(), 3 * record_size, 10 * record_size);
	std::vector<std::int64_t> times;
	while (const char *r = from_three.previous("f"))
		times.push_back(time_of(r));
	EXPECT_EQ(times, (std::vector<std::int64_t>{9, 8, 7, 6, 5, 4, 3}));

	// Claims 20 records where the file holds 10, as if it had been cut after its size was taken.
	RecordsBackward past_the_end(fd.get(), 0, 20 * record_size);
	try {
		past_the_end.previous("f");
		ADD_FAILURE() << "read past the end";
	} catch (const Failure &e) {
		EXPECT_STREQ(e.what(), "f: the file shrank while it was read");
		EXPECT_EQ(e.outcome, Outcome::file_error);
	}
}

// The 3 bytes of abc are too few for a record, so they are still held when next() returns null.
// With n at 0 they are the whole file; with n at records_per_block they follow a full block.
TEST_F(Blocks, ForwardHandsOutWholeRecordsAndCountsWhatIsLeft)
{
	for (std::size_t n :
	    {std::size_t{0}, records_per_block, 2 * records_per_block + 3}) {
		write_bytes("f", test::records_bytes(numbered(n)) + "abc");
		FileDescriptor fd = open_file("f");
		RecordsForward records(fd.get());
		std::int64_t expected = 0;
		while (const char *r = records.next())
			EXPECT_EQ(time_of(r), expected++) << n;
		EXPECT_EQ(expected, static_cast<std::int64_t>(n));
		EXPECT_EQ(records.left_over(), 3u) << n;
		EXPECT_EQ(records.error(), 0) << n;
	}
}

} // namespace
} // namespace loginrec
