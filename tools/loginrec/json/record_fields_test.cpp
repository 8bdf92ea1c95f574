// The members of a JSON record object, checked and built into a record.
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "json/record_fields.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

// The error of the record fill gave the fields, as the codec makes it,
// or "" when made.
std::string problem(const std::function<void(RecordFields &)> &fill)
{
	RecordFields fields;
	fields.clear();
	fill(fields);
	try {
		(void)recordio::encode(fields.record());
	} catch (const Failure &e) {
		return e.what();
	} catch (const std::length_error &e) {
		// record() throws a Failure for what the fields noted; a field over its width gets past it
		// and ends here, as encode()'s length_error.
		return e.what();
	}
	return "";
}

// The keys come in another order than the record stores them, and line is left out, which must
// give an empty field.
TEST(RecordFields, BuildsTheRecordFromItsMembersInAnyOrder)
{
	RecordFields fields;
	fields.clear();
	fields.key("time");
	fields.integer(1797955757);
	fields.key("host");
	// The text holds a backslash escape of four characters, which becomes one zero byte: six
	// characters in, three bytes out. The expected string therefore needs its explicit length.
	fields.string("h\\x00x");
	fields.key("name");
	fields.string("alice");
	recordio::Bytes record =
	    recordio::encode(fields.record(), recordio::ByteOrder::big);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(record.data()),
	              record.size()),
	    test::records_bytes(
	        {{"", "alice", std::string("h\0x", 3), 1797955757}},
	        recordio::ByteOrder::big));
	// After clear() the same object must give an all-zero record, with nothing left of the members
	// above.
	fields.clear();
	EXPECT_EQ(recordio::encode(fields.record()), recordio::Bytes{});
}

TEST(RecordFields, NamesWhatIsWrongWithAMember)
{
	const struct {
		std::function<void(RecordFields &)> fill;
		// Empty where the record must encode without error.
		const char *problem;
	} cases[] = {
	    {[](RecordFields &f) { f.key("user"); }, "unknown key \"user\""},
	    {[](RecordFields &f) {
		     f.key("name");
		     f.string("a");
		     f.key("name");
		     // This value is still taken, but record() reports the key before it looks at any
		     // field.
		     f.string("b");
	     },
	        "duplicate key \"name\""},
	    {[](RecordFields &f) {
		     f.key("time");
		     // Strings are allowed for time when they read as a shown time; this one does not, so
		     // it ends in the same state as other() below.
		     f.string("now");
	     },
	        "time is not an integer, nor a time as the tables show it "
	        "(2026-12-22T09:00:00Z)"},
	    {[](RecordFields &f) {
		     f.key("time");
		     f.other();
	     },
	        "time is not an integer, nor a time as the tables show it "
	        "(2026-12-22T09:00:00Z)"},
	    {[](RecordFields &f) {
		     f.key("time");
		     f.out_of_range();
	     },
	        "time is out of range for a signed 64-bit integer"},
	    {[](RecordFields &f) {
		     f.key("line");
		     f.integer(5);
	     },
	        "line is not a string"},
	    {[](RecordFields &f) {
		     f.key("name");
		     // One hex digit where two are needed. string() only notes it, and the error comes
		     // from record().
		     f.string("\\x4");
	     },
	        "name has a malformed hex escape"},
	    {[](RecordFields &f) {
		     f.key("name");
		     // Nine bytes, one too many; the message is the codec's.
		     f.string("ninechars");
	     },
	        "name is longer than 8 bytes"},
	    {[](RecordFields &f) {
		     f.key("host");
		     // The three bytes that U+DC00 would take in UTF-8.
		     f.string("\xed\xb0\x80");
	     },
	        "host holds a lone UTF-16 surrogate, which is no character"},
	    {[](RecordFields &f) {
		     f.key("name");
		     f.string("\\x41\\x42");
	     },
	        ""},
	    {[](RecordFields &f) {
		     f.key("time");
		     f.integer(1);
		     f.key("time");
		     // The first value marked time as given, so the second key is refused although both
		     // integers are valid.
		     f.integer(2);
	     },
	        "duplicate key \"time\""},
	    {[](RecordFields &f) {
		     f.key("time");
		     f.integer(INT64_MAX);
	     },
	        ""},
	    {[](RecordFields &f) {
		     f.key("time");
		     f.integer(INT64_MIN);
	     },
	        ""},
	    {[](RecordFields &f) {
		     f.key("name");
		     // Exactly eight bytes, the widest name that fits.
		     f.string("eightchr");
	     },
	        ""},
	    {[](RecordFields &f) {
		     f.key("host");
		     // Sixteen bytes must still fit in host.
		     f.string("sixteen.chars.xy");
	     },
	        ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(problem(c.fill), c.problem);
}

} // namespace
} // namespace loginrec
