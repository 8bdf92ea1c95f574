// Choosing the file: which names are accepted, what an accepted name
// closes, and that a refused one changes nothing.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

// A relative path of exactly len characters naming dir/name: "./" repeated
// in front of name, plus one extra "/" when the parity needs it.
std::string padded_path(std::size_t len, const std::string &name)
{
	// len must be at least name.size(), and at least three more when the difference is odd, or the
	// unsigned subtractions wrap round. For len 1023 and "n.dat" the pad is 1018, so 509 times
	// "./"; for 1024 it is 1019, so ".//" and then 508 times "./", and 3 + 1016 + 5 makes 1024.
	std::size_t pad = len - name.size();
	std::string path;
	if (pad % 2 != 0) {
		path = ".//";
		pad -= 3;
	}
	for (std::size_t i = 0; i < pad / 2; i++)
		path += "./";
	return path + name;
}

struct NameCase : Labelled {
	std::string name;
	int expected;
};

std::vector<NameCase> name_cases()
{
	// The 1023 and 1024 rows sit either side of the length limit. The "x" rows come in pairs that
	// differ only in case, so a check that ignored case would fail on the uppercase ones, and
	// "x_inside" shows that only the last character counts.
	return {
	    {{"plain"}, "wtmp.dat", 1},
	    {{"length_1023"}, padded_path(1023, "n.dat"), 1},
	    {{"length_1024"}, padded_path(1024, "n.dat"), 0},
	    {{"length_1025_ending_in_x"}, padded_path(1025, "n.datx"), 0},
	    {{"ending_in_lowercase_x"}, "utmpx", 0},
	    {{"ending_in_uppercase_X"}, "utmpX", 1},
	    {{"just_x"}, "x", 0},
	    {{"just_X"}, "X", 1},
	    {{"x_inside"}, "x.utmp", 1},
	    {{"empty"}, "", 0},
	};
}

class NameRule : public RecordFileTest,
                 public testing::WithParamInterface<NameCase> {};

TEST_P(NameRule, AcceptsOrRefuses)
{
	EXPECT_EQ(utmpname(GetParam().name.c_str()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRule, testing::ValuesIn(name_cases()), by_label);

std::vector<NameCase> refused_names()
{
	// Filtering the one table means that a refused name added to name_cases() is also tried
	// against an open stream.
	std::vector<NameCase> all = name_cases(), refused;
	std::copy_if(all.begin(), all.end(), std::back_inserter(refused),
	    [](const NameCase &c) { return c.expected == 0; });
	return refused;
}

// A class of its own makes a separate suite, so the refused names run ChangesNothing without
// running AcceptsOrRefuses a second time.
class RefusedName : public NameRule {};

// A refused name must leave the open stream reading the old file.
TEST_P(RefusedName, ChangesNothing)
{
	write("f", three_records);
	use("f");
	// One read opens the stream and moves it past the first record. If the refused call reopened
	// the file, the read after it would give record 0 again, not record 1.
	ASSERT_TRUE(holds(getutent(), three_records[0]));

	ASSERT_EQ(utmpname(GetParam().name.c_str()), 0);
	EXPECT_TRUE(stream_open());
	EXPECT_TRUE(holds(getutent(), three_records[1]));
	// Closing makes the next getutent() open the file again from the stored name, which is how the
	// test sees that name.
	endutent();
	EXPECT_TRUE(holds(getutent(), three_records[0])) << "old path kept";
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedName, testing::ValuesIn(refused_names()), by_label);

class FileSelection : public RecordFileTest {};

TEST_F(FileSelection, NullNameIsRefused)
{
	EXPECT_EQ(utmpname(nullptr), 0);
}

TEST_F(FileSelection, LongestNameIsStoredWhole)
{
	write("n.dat", three_records);
	// The padded name is relative, so it reaches n.dat only from the directory the file was
	// written in.
	std::filesystem::current_path(dir());
	// This is the longest accepted length. Were the last character lost in storing, the path would
	// end in "n.da", which this test never writes.
	std::string name = padded_path(1023, "n.dat");
	ASSERT_EQ(name.size(), 1023u);

	ASSERT_EQ(utmpname(name.c_str()), 1);
	EXPECT_TRUE(holds(getutent(), three_records[0]));
}

TEST_F(FileSelection, UppercaseXNameIsOpened)
{
	write("recX", three_records);
	use("recX");
	EXPECT_TRUE(holds(getutent(), three_records[0]));
}

TEST_F(FileSelection, AcceptedNameClosesTheOpenFile)
{
	write("a", three_records);
	// "b" starts with the third record, which is neither the first record of "a" nor the one a
	// still open "a" would give next.
	write("b", {three_records[2], three_records[1]});
	use("a");
	ASSERT_TRUE(holds(getutent(), three_records[0]));

	use("b");
	// This has to be looked at before getutent(), which opens the stream again.
	EXPECT_FALSE(stream_open());
	EXPECT_TRUE(holds(getutent(), three_records[2]));
}

TEST_F(FileSelection, SameNameAgainRestartsAtTheFirstRecord)
{
	write("f", three_records);
	use("f");
	ASSERT_TRUE(holds(getutent(), three_records[0]));
	// After two reads a stream left alone would give the third record, so getting the first one
	// proves the restart.
	ASSERT_TRUE(holds(getutent(), three_records[1]));

	use("f");
	EXPECT_FALSE(stream_open());
	EXPECT_TRUE(holds(getutent(), three_records[0]));
}

TEST_F(FileSelection, MissingFileIsAcceptedThenYieldsNull)
{
	// Accepting a name does not look for the file. The failure shows only at getutent(), where the
	// open is tried, and it leaves no stream behind.
	EXPECT_EQ(utmpname(path("absent").c_str()), 1);
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
}

TEST_F(FileSelection, RelativeNameIsResolvedWhenTheFileIsOpened)
{
	std::filesystem::create_directory(path("first"));
	std::filesystem::create_directory(path("second"));
	write("first/rel", {three_records[0]});
	write("second/rel", {three_records[2]});

	// Both directories hold a "rel" with a different record, so the record read tells which
	// directory was current at the open: the second, entered after utmpname() had returned.
	std::filesystem::current_path(path("first"));
	ASSERT_EQ(utmpname("rel"), 1);
	std::filesystem::current_path(path("second"));
	EXPECT_TRUE(holds(getutent(), three_records[2]));
}

TEST_F(FileSelection, NeverTouchesTheRecordBuffer)
{
	write("f", three_records);
	use("f");
	// The pointer is kept across both calls below, one refused for its final "x" and one accepted.
	// A caller may go on reading the record it holds while it switches files.
	struct utmp *held = getutent();
	ASSERT_TRUE(holds(held, three_records[0]));

	EXPECT_EQ(utmpname("refusedx"), 0);
	EXPECT_TRUE(holds(held, three_records[0]));
	EXPECT_EQ(utmpname(path("other").c_str()), 1);
	EXPECT_TRUE(holds(held, three_records[0]));
}

} // namespace
} // namespace test
