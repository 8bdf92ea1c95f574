// One JSON value read as a record object, in place, as make reads each.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "json/json_record.hpp"

namespace loginrec {
namespace {

// The time the value makes, or the refusal's words.
std::string read_as_record(std::string text)
{
	// The parser rewrites the text in place and needs a zero byte after it, which the span passed
	// to it leaves out.
	std::vector<char> held(text.begin(), text.end());
	held.push_back('\0');
	JsonRecordParser parser;
	try {
		auto length = parser.read({held.data(), text.size()}, true);
		if (!length)
			parser.fail_at_the_end();
		// Encoded while the buffer is still held, since the record depends on its text.
		recordio::Bytes r = recordio::encode(parser.record());
		return std::to_string(recordio::record_time(
		    reinterpret_cast<const char *>(r.data()),
		    recordio::ByteOrder::native));
	} catch (const Failure &e) {
		return e.what();
	}
}

// An integer that does not fit fails as digits: 9223372036854775808 is one past the largest. A
// number with a fraction or exponent is judged as a double: -1e30 lies below -2^63 and is out of
// range, while 1e3 fits but is still no integer, though its value is 1000.
TEST(JsonRecord, TakesEverySixtyFourBitTimeAndNoneBeyond)
{
	// The last row ends in a carriage return, which is never looked at: parsing stops once the
	// object is closed.
	const struct {
		const char *text;
		const char *read;
	} cases[] = {
	    {R"({"time":9223372036854775807})", "9223372036854775807"},
	    {R"({"time":-9223372036854775808})", "-9223372036854775808"},
	    {R"({"time":9223372036854775808})",
	        "time is out of range for a signed 64-bit integer"},
	    {R"({"time":-9223372036854775809})",
	        "time is out of range for a signed 64-bit integer"},
	    {R"({"time":-99999999999999999999999})",
	        "time is out of range for a signed 64-bit integer"},
	    {R"({"time":-1e30})",
	        "time is out of range for a signed 64-bit integer"},
	    {R"({"time":1.5})",
	        "time is not an integer, nor a time as the tables show it "
	        "(2026-12-22T09:00:00Z)"},
	    {R"({"time":1e3})",
	        "time is not an integer, nor a time as the tables show it "
	        "(2026-12-22T09:00:00Z)"},
	    {R"({"time":-0})", "0"},
	    {R"({"time":1,"time":2})", "duplicate key \"time\""},
	    {"{\"time\":5}\r", "5"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(read_as_record(c.text), c.read) << c.text;
}

} // namespace
} // namespace loginrec
