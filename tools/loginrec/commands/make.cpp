// make: JSON objects in, records out, through a replacement of the
// target so that a failure leaves it as it was.
#include "commands/make.hpp"

#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/output.hpp"
#include "cli/options.hpp"
#include "input/source.hpp"
#include "json/json_records.hpp"
#include "replace/replace_failure.hpp"
#include "replace/replacement.hpp"

namespace loginrec {
namespace {

// Every record the input makes, appended to out as it is made.
void copy_records(const Source &in, recordio::ByteOrder order, Output &out)
{
	JsonRecords records(in.descriptor(), in.name());
	while (!out.failed()) {
		const recordio::Bytes *r = records.next(order);
		if (r == nullptr)
			return;
		out.append(
		    {reinterpret_cast<const char *>(r->data()), r->size()});
	}
}

// The input is opened as the reading commands open a file, so that a
// link another user planted cannot make root open a device.
Source open_input(const std::string &input)
{
	Source file(input);
	// Typed at, make would wait for lines nobody means to type.
	if (input == "-" && ::isatty(file.descriptor()) != 0)
		fail_input("standard input is a terminal: make reads JSON "
		           "lines, as list --json prints them; give a file, or "
		           "pipe them in, as in 'loginrec list --json FILE | "
		           "loginrec make -o OUT'");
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
	copy_records(in, options.order, out);
	finish_standard_output(out);
}

void replace_target(const MakeRun &options)
{
	Source in = open_input(options.input);
	Replacement file(options.output);
	Output out(file.descriptor());
	copy_records(in, options.order, out);
	if (!out.finish())
		file.fail(out.error());
	file.commit();
}

Run add_make(CLI::App &command)
{
	describe(command,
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
	replacing([&] { replace_target(run); });
	return Outcome::ok;
}

const Command make_command = {"make", add_make};

} // namespace loginrec
