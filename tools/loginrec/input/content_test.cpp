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
	const struct {
		std::string head;
		const char *starts; // the reason's start, or null for records
	} cases[] = {
	    {"{\"name\":\"root\"}\n", "text, not login records"},
	    {" \n\t{}", "text, not login records"},
	    {"hello", "text, not login records"},
	    {std::string("\x1f\x8b\x08", 3), "compressed with gzip"},
	    {std::string("\xfd"
	                 "7zXZ\0",
	         6),
	        "compressed with xz"},
	    {"BZh9", "compressed with bzip2"},
	    {"\x28\xb5\x2f\xfd", "compressed with zstd"},
	    {test::records_bytes({{"tty1", "root", "", 1797955757}}), nullptr},
	    {std::string(40, '\0'), nullptr},
	    {"", nullptr},
	};
	for (const auto &c : cases) {
		std::optional<std::string> why = not_records(c.head, "f");
		if (c.starts == nullptr) {
			EXPECT_FALSE(why) << *why;
			continue;
		}
		ASSERT_TRUE(why) << c.head;
		EXPECT_EQ(why->rfind(c.starts, 0), 0u) << *why;
	}
	EXPECT_NE(not_records("{}", "f")->find("loginrec make -o RECORDS 'f'"),
	    std::string::npos);
	EXPECT_EQ(not_records("plain", "f")->find("loginrec make"),
	    std::string::npos);
	EXPECT_EQ(not_records("\x1f\x8b", "wtmp.1.gz"),
	    "compressed with gzip, not login records");
	EXPECT_EQ(decompressor("\x1f\x8b", "wtmp.1.gz")->text(),
	    "gzip -dc < 'wtmp.1.gz'");
	EXPECT_EQ(decompressor("\x28\xb5\x2f\xfd", "-")->text(), "zstd -dc");
	EXPECT_FALSE(decompressor("plain", "wtmp"));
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
	EXPECT_NE(foreign_layout_text(1920, "f").find(
	              "looks like 5 records of the 384-byte layout"),
	    std::string::npos);
}

} // namespace
} // namespace loginrec
