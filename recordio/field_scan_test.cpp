// The word-at-a-time look at a field against what each byte is: every
// byte value at every place of each field, before its first zero, at it
// and after it, so that no carry between the bytes of a word and no
// byte order of the host can mislead it.
#include <gtest/gtest.h>
#include <string>

#include "recordio/field_scan.hpp"
#include "recordio/layout.hpp"

namespace test {
namespace {

namespace layout = recordio::layout;

// What a field is, by its definition, one byte at a time.
recordio::FieldScan expected_scan(const std::string &bytes)
{
	std::size_t length = bytes.find('\0');
	if (length == std::string::npos)
		length = bytes.size();
	recordio::FieldScan scan{{}, true, false, false, true};
	for (std::size_t i = 0; i < bytes.size(); i++) {
		auto c = static_cast<unsigned char>(bytes[i]);
		if (i >= length) {
			scan.zeros_after = scan.zeros_after && c == 0;
			continue;
		}
		scan.printable = scan.printable && c >= 0x20 && c <= 0x7e;
		scan.backslash = scan.backslash || c == '\\';
		scan.quote = scan.quote || c == '"';
	}
	scan.text = std::string_view(bytes).substr(0, length);
	return scan;
}

TEST(FieldScan, AgreesWithEachByteWhereverItLies)
{
	for (const layout::Field &f : layout::text_fields) {
		std::string record(layout::record_size, '\x01');
		for (std::size_t text = 0; text <= f.width; text++)
			for (std::size_t at = 0; at < f.width; at++)
				for (int b = 0; b < 256; b++) {
					std::string field(text, 'a');
					field.resize(f.width, '\0');
					field[at] = static_cast<char>(b);
					record.replace(
					    f.offset, f.width, field);
					recordio::FieldScan want =
					    expected_scan(field);
					recordio::FieldScan got =
					    recordio::scan_field(
					        record.data(), f);
					ASSERT_EQ(got.text.data(),
					    record.data() + f.offset);
					ASSERT_EQ(
					    got.text.size(), want.text.size())
					    << f.name << " " << text << " "
					    << at << " " << b;
					ASSERT_EQ(got.printable, want.printable)
					    << f.name << " " << text << " "
					    << at << " " << b;
					ASSERT_EQ(got.backslash, want.backslash)
					    << f.name << " " << text << " "
					    << at << " " << b;
					ASSERT_EQ(got.quote, want.quote)
					    << f.name << " " << text << " "
					    << at << " " << b;
					ASSERT_EQ(
					    got.zeros_after, want.zeros_after)
					    << f.name << " " << text << " "
					    << at << " " << b;
				}
	}
}

// Bytes of every kind in one word at once: the first zero ends the text
// and what lies after it is judged only as zero or not.
TEST(FieldScan, JudgesMixedWords)
{
	const struct {
		std::string host; // 16 bytes
		std::size_t length;
		bool printable, backslash, quote, zeros_after;
	} cases[] = {
	    {std::string("a\\b\"c\x7f\0\0\0\0\0\0\0\0\0\0", 16), 6, false, true,
	        true, true},
	    {std::string("abcdefgh\0\x80\\\"\0\0\0\0", 16), 8, true, false,
	        false, false},
	    {std::string("\0abcdefghijklmno", 16), 0, true, false, false,
	        false},
	    {std::string("abcdefghijklmno\xff", 16), 16, false, false, false,
	        true},
	    {std::string("~ ~ ~ ~ ~ ~ ~ ~ ", 16), 16, true, false, false, true},
	};
	for (const auto &c : cases) {
		std::string record(layout::record_size, '\0');
		record.replace(layout::host.offset, layout::host.width, c.host);
		recordio::FieldScan got =
		    recordio::scan_field(record.data(), layout::host);
		EXPECT_EQ(got.text.size(), c.length);
		EXPECT_EQ(got.printable, c.printable);
		EXPECT_EQ(got.backslash, c.backslash);
		EXPECT_EQ(got.quote, c.quote);
		EXPECT_EQ(got.zeros_after, c.zeros_after);
	}
}

} // namespace
} // namespace test
