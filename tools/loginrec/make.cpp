// make: JSON objects in, records out, through a replacement of the
// target so that a failure leaves it as it was.
#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The next object's record, or null for one longer than longest_object.
// The reader holds all of an object that is not too long, so one that
// runs past what is held is too long, unless the input ends in it.
const recordio::Bytes *next_record(
    ObjectReader &objects, JsonRecordParser &parser, recordio::ByteOrder order)
{
	std::optional<std::size_t> length =
	    parser.read(objects.held(), objects.held_ascii());
	if (!length && objects.held_to_the_end() &&
	    objects.held().size() <= longest_object)
		parser.fail_at_the_end();
	if (!length || *length > longest_object)
		return nullptr;
	const recordio::Bytes &record = parser.build(order);
	objects.consume(*length);
	return &record;
}

// Encodes every object of the input into out; a failure names the
// input, and the line and column where the input is at fault.
void encode_input(int fd, const std::string &input_name,
    recordio::ByteOrder order, Output &out)
{
	ObjectReader objects(fd);
	JsonRecordParser parser;
	auto where = [&](std::size_t offset) {
		TextPosition at = objects.position_of(offset);
		return input_name + ":" + std::to_string(at.line) + ":" +
		    std::to_string(at.column) + ": ";
	};
	for (;;) {
		const recordio::Bytes *bytes = nullptr;
		try {
			if (!objects.next_value())
				return;
			bytes = next_record(objects, parser, order);
		} catch (const Failure &e) {
			throw Failure(e.outcome,
			    (e.outcome == Outcome::bad_input
			            ? where(parser.error_offset())
			            : input_name + ": ") +
			        e.what());
		}
		if (bytes == nullptr)
			fail_input(where(0) + "a value longer than " +
			    std::to_string(longest_object) + " bytes");
		out.append({reinterpret_cast<const char *>(bytes->data()),
		    bytes->size()});
		if (out.failed())
			return;
	}
}

bool standard(const std::string &name)
{
	return name.empty() || name == "-";
}

int open_input(const std::string &input)
{
	int fd = open_to_read(standard(input) ? "-" : input);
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
