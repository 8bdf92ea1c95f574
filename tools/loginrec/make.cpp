// make: JSON objects in, records out, through a replacement of the
// target so that a failure leaves it as it was.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "commands.hpp"
#include "io.hpp"
#include "json_record.hpp"
#include "object_reader.hpp"
#include "messages.hpp"
#include "replacement.hpp"

namespace loginrec {
namespace {

// The next object's record, reading more of the input while the object
// runs past what is held.
const recordio::Bytes &next_record(
    ObjectReader &objects, JsonRecordParser &parser, recordio::ByteOrder order)
{
	std::optional<std::size_t> length;
	while (!(length = parser.read(
	             objects.held(), objects.held_ascii(), true)) &&
	    objects.read_more()) {
	}
	if (!length)
		length =
		    parser.read(objects.held(), objects.held_ascii(), false);
	objects.check_length(*length);
	const recordio::Bytes &record = parser.build(order);
	objects.consume(*length);
	return record;
}

// Encodes every object of the input into out; a failure names the
// input, and the line and column where the input is at fault.
void encode_input(int fd, const std::string &input_name,
    recordio::ByteOrder order, Output &out)
{
	ObjectReader objects(fd);
	JsonRecordParser parser;
	try {
		while (objects.next_value()) {
			const recordio::Bytes &bytes =
			    next_record(objects, parser, order);
			out.append(
			    {reinterpret_cast<const char *>(bytes.data()),
			        bytes.size()});
			if (out.failed())
				return;
		}
	} catch (const Failure &e) {
		std::string where = input_name;
		if (e.outcome == Outcome::bad_input) {
			TextPosition at =
			    objects.position_of(parser.error_offset());
			where += ":" + std::to_string(at.line) + ":" +
			    std::to_string(at.column);
		}
		throw Failure(e.outcome, where + ": " + e.what());
	}
}

bool standard(const std::string &name)
{
	return name.empty() || name == "-";
}

int open_input(const std::string &input)
{
	if (standard(input))
		return STDIN_FILENO;
	int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		fail_system(input, errno);
	return fd;
}

void write_records(const MakeOptions &options, int in)
{
	std::string input_name =
	    standard(options.input) ? "<stdin>" : options.input;
	if (standard(options.output)) {
		// Record bytes would reach the terminal raw.
		if (::isatty(STDOUT_FILENO) != 0)
			fail_input(
			    "standard output is a terminal: give -o FILE, "
			    "or redirect it");
		Output out(STDOUT_FILENO);
		encode_input(in, input_name, options.order, out);
		if (!out.finish())
			fail_system("standard output", out.error());
		return;
	}
	Replacement file(options.output);
	Output out(file.descriptor());
	encode_input(in, input_name, options.order, out);
	if (!out.finish())
		file.fail(out.error());
	file.commit();
}

} // namespace

Outcome make(const MakeOptions &options)
{
	Descriptor in(open_input(options.input));
	write_records(options, in.get());
	return Outcome::ok;
}

} // namespace loginrec
