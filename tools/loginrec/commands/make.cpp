// make: JSON objects in, records out, through a replacement of the
// target so that a failure leaves it as it was.
#include "commands/make.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/output.hpp"
#include "cli/options.hpp"
#include "input/source.hpp"
#include "json/json_record.hpp"
#include "json/value_reader.hpp"
#include "replace/replacement.hpp"

namespace loginrec {
namespace {

// Encodes every value of the input into out, value by value: its text,
// the record it makes, the record appended.  A failure names the input,
// and the line and column where the input is at fault.
void encode_input(int fd, const std::string &input_name,
    recordio::ByteOrder order, Output &out)
{
	ValueReader values(fd);
	JsonRecordParser parser;
	auto where = [&](std::size_t offset) {
		TextPosition at = values.position_of(offset);
		return input_name + ":" + std::to_string(at.line) + ":" +
		    std::to_string(at.column);
	};
	while (!out.failed()) {
		const recordio::Bytes *record = nullptr;
		try {
			if (!values.next_value())
				return;
			std::optional<std::size_t> length =
			    parser.read(values.held(), values.held_ascii());
			if (values.too_long(length))
				break;
			if (!length)
				parser.fail_at_the_end();
			record = &parser.build(order);
			values.consume(*length);
		} catch (const Failure &e) {
			throw e.of(e.outcome == Outcome::bad_input
			        ? where(parser.error_offset())
			        : input_name);
		}
		out.append({reinterpret_cast<const char *>(record->data()),
		    record->size()});
	}
	if (!out.failed())
		fail_input(where(0) + ": a value longer than " +
		    std::to_string(longest_value) + " bytes");
}

// The input is opened as the reading commands open a file, so that a
// link another user planted cannot make root open a device.
Source open_input(const std::string &input)
{
	Source file(input);
	if (auto why = refusal(file, Use::json_lines, false))
		fail_file(file.name(), why->why);
	if (!await_writer(file.descriptor()))
		fail_system(file.name(), errno);
	return file;
}

void write_to_standard_output(const MakeRun &options)
{
	// Record bytes would reach the terminal raw.
	if (::isatty(STDOUT_FILENO) != 0)
		fail_input("standard output is a terminal: give -o FILE, or "
		           "redirect it");
	Source in = open_input(options.input);
	Output out(STDOUT_FILENO);
	encode_input(in.descriptor(), in.name(), options.order, out);
	finish_standard_output(out);
}

void replace_target(const MakeRun &options)
{
	Source in = open_input(options.input);
	Replacement file(options.output);
	Output out(file.descriptor());
	encode_input(in.descriptor(), in.name(), options.order, out);
	if (!out.finish())
		file.fail(out.error());
	file.commit();
}

Run add_make(CLI::App &command)
{
	command.description(
	    "Turn JSON lines (as list --json prints) into a record file");
	auto run = std::make_shared<MakeRun>();
	add_file(command, "-o,--output", run->output,
	    "Record file to write, or - (the default) for standard output");
	add_byte_order(command, run->order, "Byte order to store the times in");
	add_file(command, "INPUT", run->input,
	    "JSON lines file, or - (the default) for standard input");
	return [run] { return make(*run); };
}

} // namespace

Outcome make(const MakeRun &run)
{
	if (run.output == "-") {
		write_to_standard_output(run);
		return Outcome::ok;
	}
	// Until the rename, a failure leaves the target as it was, and says
	// so.
	try {
		replace_target(run);
	} catch (const Failure &e) {
		throw e.unchanged();
	}
	return Outcome::ok;
}

const Command make_command = {"make", add_make};

} // namespace loginrec
