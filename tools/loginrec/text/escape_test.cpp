// How the tool shows untrusted bytes, and reads them back.
#include <gtest/gtest.h>
#include <string>

#include "text/escape.hpp"

namespace loginrec {
namespace {

TEST(Escape, EveryByteRoundTripsAndOnlyPrintableAsciiIsLeftPlain)
{
	for (int c = 0; c < 256; c++) {
		std::string byte(1, static_cast<char>(c));
		std::string shown = escape(byte);
		bool plain = c >= 0x20 && c <= 0x7e && c != '\\';
		EXPECT_EQ(shown.size(), plain ? 1u : 4u) << c;
		for (char ch : shown)
			EXPECT_TRUE(ch >= 0x20 && ch <= 0x7e) << c;
		EXPECT_EQ(unescape(shown), byte) << c;
	}
}

// Long runs are escaped several bytes at a time: every byte value at
// every place of one comes out as it does alone.
TEST(Escape, EveryByteAtEveryPlaceOfALongRunIsEscapedAsAlone)
{
	for (int c = 0; c < 256; c++)
		for (std::size_t at = 0; at < 17; at++) {
			std::string run(17, 'a');
			run[at] = static_cast<char>(c);
			std::string expected = escape(run.substr(0, at)) +
			    escape(std::string(1, static_cast<char>(c))) +
			    escape(run.substr(at + 1));
			ASSERT_EQ(escape(run), expected) << c << " at " << at;
		}
}

// The JSON form is the escaped form with its backslashes doubled and
// its double quotes escaped, whatever the length of the run.
TEST(Escape, JsonFormIsTheEscapedFormInsideAString)
{
	for (int c = 0; c < 256; c++)
		for (std::size_t at = 0; at < 17; at += 4) {
			std::string run(17, 'a');
			run[at] = static_cast<char>(c);
			std::string expected;
			for (char ch : escape(run)) {
				if (ch == '\\' || ch == '"')
					expected += '\\';
				expected += ch;
			}
			char out[17 * json_size_per_byte];
			ASSERT_EQ(std::string(out, put_json_escaped(out, run)),
			    expected)
			    << c << " at " << at;
		}
}

// A CSV cell is the escaped form, quoted where a reader would split or
// trim it, its first byte escaped where a spreadsheet would run it.
TEST(Escape, CsvCellIsTheEscapedFormQuotedWhereNeeded)
{
	const struct {
		std::string bytes, cell;
	} cases[] = {
	    {"", ""},
	    {"pts/0", "pts/0"},
	    {"a,b", "\"a,b\""},
	    {"say \"hi\"", "\"say \"\"hi\"\"\""},
	    {" root", "\" root\""},
	    {"root ", "\"root \""},
	    {"a\nb\r", "a\\x0ab\\x0d"},
	    {"back\\slash", "back\\x5cslash"},
	    {"=cmd()", "\\x3dcmd()"},
	    {"+1", "\\x2b1"},
	    {"-x", "\\x2dx"},
	    {"@SUM(A1)", "\\x40SUM(A1)"},
	    {"a=b", "a=b"},
	    {"=a,b", "\"\\x3da,b\""},
	    {std::string("\0\xff", 2), "\\x00\\xff"},
	};
	for (const auto &c : cases) {
		char out[64];
		std::string cell(out, put_csv_escaped(out, c.bytes));
		EXPECT_EQ(cell, c.cell) << escape(c.bytes);
		EXPECT_LE(cell.size(), csv_size_per_byte * c.bytes.size() + 2);
	}
}

TEST(Unescape, RefusesMalformedEscapes)
{
	for (const char *text :
	    {"\\", "a\\", "\\x", "\\x4", "\\xg0", "\\n", "\\u0041"})
		EXPECT_EQ(unescape(text), std::nullopt) << text;
	EXPECT_EQ(unescape("\\\\"), "\\");
	EXPECT_EQ(unescape("a\\x41\\X"), std::nullopt);
	EXPECT_EQ(unescape("\\x41\\x4a"), "AJ");
}

} // namespace
} // namespace loginrec
