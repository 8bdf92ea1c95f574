// Files that are no record files, told by their first bytes.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "foreign_records.hpp"
#include "input/content.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

TEST(NotRecords, TellsTextAndCompressedFilesFromRecords)
{
	using What = ContentFinding::What;
	const struct {
		std::string head;
		std::optional<What> what; // none for records
		const char *format;       // of compressed data
		bool json;                // of text
	} cases[] = {
	    {"{\"name\":\"root\"}\n", What::text, "", true},
	    {" \n\t{}", What::text, "", true},
	    {"hello", What::text, "", false},
	    {std::string("\x1f\x8b\x08", 3), What::compressed, "gzip", false},
	    {std::string("\xfd"
	                 "7zXZ\0",
	         6),
	        What::compressed, "xz", false},
	    {"BZh9", What::compressed, "bzip2", false},
	    {"\x28\xb5\x2f\xfd", What::compressed, "zstd", false},
	    {test::records_bytes({{"tty1", "root", "", 1797955757}}),
	        std::nullopt, "", false},
	    {std::string(40, '\0'), std::nullopt, "", false},
	    {"", std::nullopt, "", false},
	};
	for (const auto &c : cases) {
		std::optional<ContentFinding> found = not_records(c.head);
		ASSERT_EQ(found.has_value(), c.what.has_value()) << c.head;
		if (!found)
			continue;
		EXPECT_EQ(found->what, *c.what) << c.head;
		EXPECT_EQ(found->format, c.format) << c.head;
		EXPECT_EQ(found->json, c.json) << c.head;
		if (found->what == What::text) {
			EXPECT_EQ(found->looked_at, c.head.size());
		}
	}
}

// The 384-byte layout of GNU/Linux, told by the records at a file's
// start, not by its size: a file of free slots alone is not one, nor is
// one whose fields hold what that layout never does.
TEST(ForeignRecords, AreToldByTheirRecords)
{
	std::string five = test::foreign_bytes(test::five_foreign_records);
	const struct {
		const char *label;
		std::string head;
		std::int64_t size;
		std::optional<std::int64_t> records;
	} cases[] = {
	    {"five", five, 1920, 5},
	    {"cut_short", five.substr(0, 1000), 1000, 2},
	    {"free_slots_alone", std::string(1920, '\0'), 1920, std::nullopt},
	    {"forty_byte_records",
	        test::records_bytes(
	            std::vector<test::Record>(48, test::three_records[0])),
	        1920, std::nullopt},
	    {"shorter_than_one", five.substr(0, 383), 383, std::nullopt},
	};
	for (const auto &c : cases)
		EXPECT_EQ(foreign_records(c.head, c.size), c.records)
		    << c.label;
}

} // namespace
} // namespace loginrec
