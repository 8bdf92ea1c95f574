// make's intake read many values at a time gives what reading them one
// at a time gives: the same records, or the same failure said at the
// same line and column, wherever the value lies in the input and
// whatever lies before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "json/json_batch.hpp"
#include "json/json_records.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

struct Made {
	std::string records, failure;
	bool operator==(const Made &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Made &made)
{
	return out << made.records.size() / 40 << " records, failure \""
	           << made.failure << "\"";
}

class JsonRecordsTest : public test::RecordFileTest {
protected:
	Made made(const std::string &input, Batches batches)
	{
		write_bytes("in", input);
		FileDescriptor in(::open(path("in").c_str(), O_RDONLY));
		JsonRecords records(in.get(), "in", batches);
		Made made;
		try {
			while (const auto *r =
			           records.next(recordio::ByteOrder::big))
				made.records.append(
				    reinterpret_cast<const char *>(r->data()),
				    r->size());
		} catch (const Failure &e) {
			made.failure = e.what();
		}
		return made;
	}
};

const std::string good =
    R"({"line":"pts/1","name":"ann","host":"example.org","time":1797955757})"
    "\n";

// Lines a batch may meet, good and bad, each read after many good lines
// that put it before, across and after the end of a batch.
const struct {
	const char *name;
	std::string text;
} lines[] = {
    {"escapes",
        R"({"line":"a\"b","name":"\\x01\\\\","host":"\u00e9\n","time":-0})"
        "\n"},
    {"escaped_key",
        R"({"li\u006ee":"x","time":1})"
        "\n"},
    {"raw_utf8", "{\"line\":\"\xc3\xa9\",\"time\":1}\n"},
    {"shown_time",
        R"({"line":"x","time":"2026-12-22T09:00:00Z"})"
        "\n"},
    {"spread_over_lines", "{\n  \"line\": \"x\",\r\n\t\"time\": 1\n}\n"},
    {"two_on_a_line",
        R"({"time":1}{"time":2} {"time":3})"
        "\n"},
    {"least_time",
        R"({"time":-9223372036854775808})"
        "\n"},
    {"raw_control_byte", "{\"line\":\"a\x01\",\"time\":1}\n"},
    {"zero_byte_between", std::string("{\"time\":1}\0\n", 12)},
    {"zero_byte_inside", std::string("{\"time\":1,\0\"line\":\"x\"}\n", 23)},
    {"bad_utf8", "{\"line\":\"\xff\",\"time\":1}\n"},
    {"overlong_utf8", "{\"line\":\"\xc0\xaf\",\"time\":1}\n"},
    {"lone_low_surrogate",
        R"({"line":"\udc00","time":1})"
        "\n"},
    {"lone_high_surrogate",
        R"({"line":"\ud800","time":1})"
        "\n"},
    {"bad_escape",
        R"({"line":"\q","time":1})"
        "\n"},
    {"bad_hex_escape",
        R"({"line":"\\xg1","time":1})"
        "\n"},
    {"duplicate_key",
        R"({"time":1,"time":2})"
        "\n"},
    {"unknown_key",
        R"({"time":1,"user":"x"})"
        "\n"},
    {"key_that_begins_with_a_known_one",
        R"({"names":"x","time":1})"
        "\n"},
    {"key_that_a_known_one_begins_with",
        R"({"nam":"x","time":1})"
        "\n"},
    {"field_too_wide",
        R"({"line":"123456789","time":1})"
        "\n"},
    {"fraction",
        R"({"time":1.0})"
        "\n"},
    {"exponent",
        R"({"time":1e3})"
        "\n"},
    {"past_64_bits",
        R"({"time":99999999999999999999})"
        "\n"},
    {"leading_zero",
        R"({"time":01})"
        "\n"},
    {"string_for_number",
        R"({"line":1,"time":1})"
        "\n"},
    {"null",
        R"({"line":null,"time":1})"
        "\n"},
    {"nested",
        R"({"line":["x"],"time":1})"
        "\n"},
    {"array", "[1]\n"},
    {"number", "1\n"},
    {"word", "tru\n"},
    {"missing_comma",
        R"({"line":"x" "time":1})"
        "\n"},
    {"colon_after_a_value",
        R"({"line":"x":1.5}} {"time":1})"
        "\n"},
    {"trailing_comma",
        R"({"time":1,})"
        "\n"},
    {"extra_brace",
        R"({"time":1}})"
        "\n"},
    {"byte_order_mark", "\xef\xbb\xbf{\"time\":1}\n"},
    {"unfinished", R"({"line":"x","ti)"},
    {"unfinished_string", R"({"line":"x)"},
    {"too_long", "{\"time\":1" + std::string(70000, ' ') + "}\n"},
};

TEST_F(JsonRecordsTest, InBatchesAsOneAtATime)
{
	if (!JsonBatch::reads_many())
		GTEST_SKIP() << "this build reads one value at a time";
	// Within the first batch, just past its end, and after the reader
	// has read more: a batch ends at most 448 KiB in, and these good
	// lines are 4,069 bytes long, mostly spaces, so that few values
	// take the input there.
	const std::string spaced =
	    R"({"line":"pts/1",)" + std::string(4000, ' ') + good.substr(16);
	for (std::size_t before : {0, 60, 112, 140})
		for (const auto &line : lines) {
			std::string input;
			for (std::size_t i = 0; i < before; i++)
				input += spaced;
			input += line.text;
			input += good;
			Made batched = made(input, Batches::where_built),
			     alone = made(input, Batches::never);
			EXPECT_EQ(batched, alone)
			    << line.name << " after " << before;
		}
}

TEST_F(JsonRecordsTest, GoodLinesAreMadeWhereverTheyFall)
{
	std::string input;
	for (int i = 0; i < 12000; i++)
		input += i % 7 == 0 ? lines[0].text : good;
	Made batched = made(input, Batches::where_built);
	EXPECT_EQ(batched.failure, "");
	EXPECT_EQ(batched.records.size(), 12000u * 40);
	EXPECT_EQ(batched, made(input, Batches::never));
}

// The reader counts lines as its buffer moves on, and indexes them only
// where a parser changes the bytes it holds: a value at fault is said
// at its line and column wherever it lies, after lines of one value and
// of many, read either way.
TEST_F(JsonRecordsTest, AFaultIsSaidAtItsLineAndColumnAfterTheBufferMoves)
{
	const std::string spread =
	    "{\n \"line\": \"a\\n\",\n \"time\": 1\n}\n"; // four lines
	for (auto batches : {Batches::where_built, Batches::never})
		for (std::size_t before : {0, 3000, 9000}) {
			std::string input;
			for (std::size_t i = 0; i < before; i++)
				input += i % 3 == 0 ? spread : good;
			input += "  {\"time\":1,,}\n" + good;
			std::size_t line = 1 + before + 3 * ((before + 2) / 3);
			EXPECT_EQ(made(input, batches).failure,
			    "in:" + std::to_string(line) +
			        ":13: bad JSON: Missing a name for object "
			        "member.")
			    << before;
		}
}

TEST_F(JsonRecordsTest, APlainLineIsReadByTheBatchWhereBuilt)
{
	write_bytes("in", good + good);
	FileDescriptor in(::open(path("in").c_str(), O_RDONLY));
	ValueReader values(in.get());
	JsonBatch batch;
	ASSERT_TRUE(values.next_value());
	std::size_t length = batch.read(values);
	if (!JsonBatch::reads_many())
		GTEST_SKIP() << "this build reads one value at a time";
	EXPECT_EQ(length, good.size() - 1);
	EXPECT_EQ(batch.fields().record().host, "example.org");
}

} // namespace
} // namespace loginrec
