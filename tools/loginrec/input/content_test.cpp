// Files that are no record files, told by their first bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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
	EXPECT_NE(not_records("\x1f\x8b", "wtmp.1.gz")
	              ->find("gzip -dc < 'wtmp.1.gz' > 'wtmp.1'"),
	    std::string::npos);
}

} // namespace
} // namespace loginrec
