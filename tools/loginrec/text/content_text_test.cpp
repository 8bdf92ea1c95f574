// What a file holds instead of records, in words, with the command that
// reads it.
#include <gtest/gtest.h>
#include <string>

#include "text/content_text.hpp"

namespace loginrec {
namespace {

using What = ContentFinding::What;

// The wording for compressed and plain text is compared whole, while the JSON and foreign layout
// texts are only searched for the part that matters.
TEST(ContentText, SaysWhatTheFileHoldsAndWhatReadsIt)
{
	// The values follow the struct's order: what, format, tool, looked_at, json.
	const ContentFinding gzip{What::compressed, "gzip", "gzip", 0, false};
	const ContentFinding zstd{What::compressed, "zstd", "zstd", 0, false};
	const ContentFinding json{What::text, {}, {}, 2, true};
	const ContentFinding plain{What::text, {}, {}, 5, false};
	EXPECT_EQ(content_text(gzip, "wtmp.1.gz"),
	    "compressed with gzip, not login records");
	EXPECT_EQ(content_text(plain, "f"),
	    "text, not login records: no zero byte in its first 5 bytes, "
	    "where records have them");
	EXPECT_NE(content_text(json, "f").find("loginrec make -o RECORDS 'f'"),
	    std::string::npos);
	// Only text that starts as JSON may be sent to the make command.
	EXPECT_EQ(
	    content_text(plain, "f").find("loginrec make"), std::string::npos);
	EXPECT_EQ(
	    decompressor(gzip, "wtmp.1.gz")->text(), "gzip -dc < 'wtmp.1.gz'");
	EXPECT_EQ(decompressor(zstd, "-")->text(), "zstd -dc");
	// Text has nothing to decompress, so the optional is empty; the two calls above may use ->
	// because compressed data always gives a command.
	EXPECT_FALSE(decompressor(plain, "wtmp"));
	EXPECT_NE(foreign_layout_text(1920, 384, "f")
	              .find("looks like 5 records of the 384-byte layout"),
	    std::string::npos);
}

} // namespace
} // namespace loginrec
