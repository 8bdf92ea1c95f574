// make's input: one JSON value after another, whatever whitespace lies
// between them, a carriage return before a newline or at the end too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>

#include "base/file.hpp"
#include "json/value_reader.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

class Values : public test::RecordFileTest {};

TEST_F(Values, AreReadWhateverWhitespaceSeparatesThem)
{
	const struct {
		const char *input;
		int values;
	} cases[] = {
	    {"{}\n{}\n", 2},
	    {"{}\r\n{}\r\n", 2},
	    {"{}\r", 1},
	    {" \t\r\n{} {}\t{}", 3},
	    {"\r\n\r\n", 0},
	    {"", 0},
	};
	for (const auto &c : cases) {
		write_bytes("in", c.input);
		FileDescriptor in(::open(path("in").c_str(), O_RDONLY));
		ValueReader reader(in.get());
		int values = 0;
		while (reader.next_value()) {
			values++;
			reader.consume(2); // "{}"
		}
		EXPECT_EQ(values, c.values) << c.input;
	}
}

} // namespace
} // namespace loginrec
