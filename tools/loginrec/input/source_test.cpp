// A file opened once into a source, and the verdict of its head: what
// stands in the way of reading it as the reader's records, and what the
// reader itself says of it.  The reader is asked in process.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/failure.hpp"
#include "foreign_records.hpp"
#include "input/reader.hpp"
#include "input/source.hpp"
#include "labelled.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

// Checks what opening a file makes of it, with small files written in the test's own directory.
// The table test opens one Source per row and puts the tool's verdict and the reader's own refusal
// side by side, both asked of that same open file. The other two tests cover which kinds of file
// are given a descriptor, and how two sources are told to be one file.
class Sources : public test::RecordFileTest {};

// The defaults describe a file with nothing in its way, so a row spells out only what differs. A
// null pointer expects no refusal at all.
struct VerdictCase : test::Labelled {
	std::string bytes;
	const char *name = "f";
	bool name_refused = false;
	const char *size_refusal = nullptr; // within it, when refused
	const char *other = nullptr;        // "content" or "layout"
	const char *reader = nullptr;       // the reader's refusal, if any
};

class SourceVerdict : public Sources,
                      public testing::WithParamInterface<VerdictCase> {};

TEST_P(SourceVerdict, SaysWhatStandsInTheWayOfReadingIt)
{
	const VerdictCase &c = GetParam();
	write_bytes(c.name, c.bytes);
	Source file(path(c.name));
	const Verdict &v = file.verdict();
	EXPECT_EQ(v.name_refused, c.name_refused);
	EXPECT_EQ(v.size_refusal.has_value(), c.size_refusal != nullptr);
	// A failed EXPECT does not end the test, so the optional is asked again before it is
	// dereferenced.
	if (c.size_refusal != nullptr && v.size_refusal) {
		EXPECT_NE(
		    v.size_refusal->find(c.size_refusal), std::string::npos)
		    << *v.size_refusal;
	}
	EXPECT_EQ(v.other ? std::string(v.other->what()) : "",
	    c.other != nullptr ? c.other : "");
	std::optional<std::string> reader = reader_refusal(file);
	EXPECT_EQ(reader.value_or(""), c.reader != nullptr ? c.reader : "");
	// Each row is far shorter than 65520 bytes, so the head expected here is the whole file.
	EXPECT_EQ(
	    file.head().size(), std::min(c.bytes.size(), std::size_t{65520}));
}

std::vector<VerdictCase> verdict_cases()
{
	// Size and content are judged apart. Three records and one byte make 121, refused by size
	// alone; the 16 bytes of text are refused on both counts; the gzip row, 40 bytes long, passes
	// for one whole record and is refused for its content only. Its length is given explicitly
	// because a string built from the literal alone would end at the first zero byte.
	return {
	    {{"three_records"}, test::records_bytes(test::three_records)},
	    {{"empty"}, ""},
	    {{"a_byte_over"}, test::records_bytes(test::three_records) + "r",
	        "f", false, "size 121 is not a whole number of 40-byte records",
	        nullptr, "size 121 is not a whole number of 40-byte records"},
	    {{"a_name_the_reader_refuses"},
	        test::records_bytes(test::three_records), "utmpx", true,
	        nullptr, nullptr, name_refused},
	    {{"text"}, "{\"name\":\"root\"}\n", "f", false,
	        "size 16 is not a whole number", "content",
	        "size 16 is not a whole number of 40-byte records"},
	    {{"gzip"},
	        std::string("\x1f\x8b\x08\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
	                    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
	            40),
	        "f", false, nullptr, "content"},
	    // 1920 bytes: as many whole records of 40 bytes, which the reader
	    // takes, though they are none.
	    {{"the_384_byte_layout"},
	        test::foreign_bytes(test::five_foreign_records), "f", false,
	        nullptr, "layout"},
	};
}

INSTANTIATE_TEST_SUITE_P(
    Files, SourceVerdict, testing::ValuesIn(verdict_cases()), test::by_label);

// Nothing ever writes to the FIFO, so an open that waited for a writer would hang here. The device
// is recognised by its kind and keeps the descriptor -1.
TEST_F(Sources, OfEachKindIsOpenedOnlyWhereItIsRead)
{
	std::filesystem::create_directory(path("dir"));
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	const struct {
		std::string name;
		FileKind kind;
		bool opened;
	} cases[] = {
	    {path("dir"), FileKind::directory, true},
	    {path("fifo"), FileKind::fifo, true},
	    {"/dev/null", FileKind::character_device, false},
	};
	for (const auto &c : cases) {
		Source file(c.name);
		EXPECT_EQ(file.facts().kind, c.kind) << c.name;
		EXPECT_EQ(file.descriptor() >= 0, c.opened) << c.name;
	}
	EXPECT_EQ(reader_refusal(Source(path("dir"))),
	    "a directory, which cannot be read");
	// Without the failure added after it, a constructor that did not throw would let the test pass
	// unnoticed.
	try {
		Source missing(path("absent"));
		ADD_FAILURE() << "opened a file that is not there";
	} catch (const Failure &e) {
		EXPECT_EQ(e.what(), path("absent") + ": no such file");
	}
}

// Both files hold the same records, so only device and inode can tell them apart; the hard link
// shares both with its target.
TEST_F(Sources, TellsOneFileFromAnother)
{
	write("a", test::three_records);
	write("b", test::three_records);
	std::filesystem::create_hard_link(path("a"), path("also_a"));
	EXPECT_TRUE(Source(path("a")).facts().same_file_as(
	    Source(path("also_a")).facts()));
	EXPECT_FALSE(
	    Source(path("a")).facts().same_file_as(Source(path("b")).facts()));
}

} // namespace
} // namespace loginrec
