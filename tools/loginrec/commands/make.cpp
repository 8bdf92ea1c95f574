// make: JSON objects in, records out, through a replacement of the
// target so that a failure leaves it as it was.
#include "commands/make.hpp"

#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "base/output.hpp"
#include "cli/options.hpp"
#include "input/ready.hpp"
#include "input/source.hpp"
#include "json/json_records.hpp"
#include "replace/replace_failure.hpp"
#include "replace/replacement.hpp"
#include "replace/target_path.hpp"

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
	// A compressed file of JSON lines is read as it lies.
	bound_temporary_space(default_max_copy);
	for (int layer = 0; layer < most_layers && file.decompressible();
	     layer++)
		file = Source::decompressed(file, default_decoder_memory);
	return file;
}

// Written as it is, at its offset or appending as it was opened, as a
// shell's redirection hands it over.
void write_to_descriptor(
    int fd, const std::string &name, const MakeRun &options)
{
	// Record bytes would reach the terminal raw.
	if (::isatty(fd) != 0)
		fail_input(
		    name + " is a terminal: give -o FILE, or redirect it");
	Source in = open_input(options.input);
	Output out(fd);
	copy_records(in, options.order, out);
	if (!out.finish())
		fail_system(name, out.error());
}

void replace_target(const MakeRun &options, TargetPlace place)
{
	Source in = open_input(options.input);
	Replacement file(options.output, std::move(place));
	Output out(file.descriptor());
	copy_records(in, options.order, out);
	if (!out.finish())
		file.fail(out.error());
	file.commit();
}

// What make's command line gives, as the parser fills it.
struct MakeArguments {
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string input = "-", output = "-";
};

MakeRun resolved(const MakeArguments &given)
{
	return {given.order, given.input, given.output};
}

Run add_make(CLI::App &command)
{
	describe(command,
	    "Turn JSON lines (as list --json prints) into a record file");
	auto given = std::make_shared<MakeArguments>();
	auto run = std::make_shared<MakeRun>();
	add_file(command, "-o,--output", given->output,
	    "Record file to write, or - (the default) for standard output");
	add_byte_order(
	    command, given->order, "Byte order to store the times in");
	add_file(command, "INPUT", given->input,
	    "JSON lines file, or - (the default) for standard input");
	once_parsed(command, [given, run] { *run = resolved(*given); });
	return [run] { return make(*run); };
}

} // namespace

// The target is walked to before anything else is opened, so that a
// descriptor its name leads to is one the caller handed over.
Outcome make(const MakeRun &run)
{
	if (run.output == "-") {
		write_to_descriptor(STDOUT_FILENO, "standard output", run);
		return Outcome::ok;
	}
	TargetPlace place;
	replacing([&] { place = find_target_place(run.output); });
	if (place.open_descriptor >= 0)
		write_to_descriptor(place.open_descriptor, run.output, run);
	else
		replacing([&] { replace_target(run, std::move(place)); });
	return Outcome::ok;
}

const Command make_command = {"make", add_make};

} // namespace loginrec
