// check: the file as the reader sees it (its size, whole records, what
// the reader does with it), then the findings of every record and a
// count of them.
#include "commands/check.hpp"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "base/output.hpp"
#include "cli/options.hpp"
#include "input/blocks.hpp"
#include "input/byte_order.hpp"
#include "input/reader.hpp"
#include "input/source.hpp"
#include "text/escape.hpp"
#include "text/findings.hpp"
#include "text/messages.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr std::int64_t record_size = layout::record_bytes;

// What the reader does with the file: asked of the reader itself where
// that cannot wait or go on without end, told from its rules elsewhere.
struct ReaderSays {
	bool accepts;
	std::string why;
};

ReaderSays ask_reader(const Source &file)
{
	if (auto why = reader_refusal(file))
		return {false, *why};
	return {true, ""};
}

ReaderSays reader_verdict(const Source &file)
{
	const FileFacts &facts = file.facts();
	switch (facts.kind) {
	case FileKind::regular:
	case FileKind::directory:
		return ask_reader(file);
	case FileKind::fifo:
	case FileKind::pipe:
		return {true,
		    std::string(describe(facts.kind)) +
		        " shows a size of 0, so the reader reads it to its "
		        "end"};
	case FileKind::character_device:
	case FileKind::block_device:
		return {true,
		    std::string(describe(facts.kind)) +
		        " shows a size of 0, so the reader reads whatever it "
		        "gives, without end if it has none; list refuses it"};
	case FileKind::kernel_file:
		return {true,
		    "the reader reads whatever the kernel makes of it; nothing "
		    "of it is read here, and the other commands refuse it"};
	case FileKind::socket:
	case FileKind::other:
		break;
	}
	return {false,
	    std::string(describe(facts.kind)) + ", which cannot be opened"};
}

// Looks at every whole record of the file, stepping over a regular
// file's holes; the bytes past the last whole one, or none, once the
// failure is said, when a read fails.
std::optional<std::size_t> check_records(const Source &file, Checker &checker)
{
	const FileFacts &facts = file.facts();
	std::uint64_t n = 0;
	// A failed write ends the check: what follows would go nowhere.
	if (facts.kind == FileKind::regular) {
		try {
			walk_records(
			    file.descriptor(), facts.start, facts.size,
			    file.name(),
			    [&](const char *r) {
				    checker.item({n++, r});
				    return !checker.out().failed();
			    },
			    [&](std::int64_t count) {
				    n += static_cast<std::uint64_t>(count);
				    checker.free_slots_in_holes(
				        static_cast<std::uint64_t>(count));
				    return true;
			    });
		} catch (const Failure &e) {
			complain(e.what());
			return std::nullopt;
		}
		return static_cast<std::size_t>(facts.length() % record_size);
	}
	RecordsForward records(file.descriptor());
	while (!checker.out().failed())
		if (const char *r = records.next())
			checker.item({n++, r});
		else
			break;
	if (records.error() != 0) {
		complain_errno(file.name(), records.error());
		return std::nullopt;
	}
	return records.left_over();
}

// The command that keeps the whole records before a ragged end.
ShellCommand keeping_the_whole_records(
    const std::string &file, std::int64_t size)
{
	std::string name = name_for_commands(file);
	return ShellCommand(
	    "head -c " + std::to_string(size - size % record_size) + " < ")
	    .add_name(name)
	    .add(" > ")
	    .add_name(name + ".whole");
}

// The reader hands out times as they lie, so on this host they are
// wrong; the command that rewrites them in this host's order.
std::string other_order_finding(const std::string &file)
{
	std::string name = name_for_commands(file);
	const char *other = order_name(recordio::other_byte_order());
	return std::string("byte order: every time fits ") + other +
	    "-endian order only, not this host's, so the reader here hands "
	    "programs wrong times; " +
	    ShellCommand("loginrec list --json --all --byte-order " +
	        std::string(other) + " ")
	        .add_name(name)
	        .add(" | loginrec make -o ")
	        .add_name(name + "." + order_name(recordio::ByteOrder::native))
	        .text() +
	    " rewrites it in this host's order";
}

// What check's command line gives, as the parser fills it.
struct CheckArguments {
	std::string file;
	bool no_layout_check = false;
	bool quiet = false, verbose = false;
};

CheckRun resolved(const CheckArguments &given, const CLI::App &command)
{
	return {given.file, !given.no_layout_check, given.quiet, given.verbose,
	    CommandLine(command)};
}

Run add_check(CLI::App &command)
{
	describe(command,
	    "Report on a record file and whether the reader accepts it");
	auto given = std::make_shared<CheckArguments>();
	auto run = std::make_shared<CheckRun>();
	add_layout_check(command, given->no_layout_check);
	add_flag(command, "-q,--quiet", given->quiet,
	    "Print only the reader's verdict; the status tells the rest");
	add_flag(command, "-v,--verbose", given->verbose,
	    "List every finding and note, not the first few of each kind");
	add_file(command, "FILE", given->file,
	    "Record file, or - for standard input", true);
	once_parsed(command,
	    [&command, given, run] { *run = resolved(*given, command); });
	return [run] { return check(*run); };
}

} // namespace

Outcome check(const CheckRun &run)
{
	Source opened(run.file);
	const std::string &file = opened.path();
	const FileFacts &facts = opened.facts();
	Output out(STDOUT_FILENO);
	Checker checker(run.quiet, run.verbose, out);
	std::optional<OtherContent> other;
	if (run.layout_check)
		other = opened.verdict().other;
	// Advice to cut another kind of file down to records would only
	// mislead.
	if (facts.kind == FileKind::regular)
		checker.file_size(opened.name(), facts.start, facts.length(),
		    other
		        ? std::nullopt
		        : std::optional<ShellCommand>(
		              keeping_the_whole_records(file, facts.length())));
	else
		checker.file_kind(opened.name(), facts.kind);
	ReaderSays verdict = reader_verdict(opened);
	checker.verdict(verdict.accepts, verdict.why);
	Outcome outcome = verdict.accepts && facts.kind == FileKind::regular
	    ? Outcome::ok
	    : Outcome::file_error;
	if (other) {
		checker.other_content(other->what(),
		    Refusal{other->why, other->decompressor}.told(
		        run.line.reading({file}, 0)));
		outcome = Outcome::file_error;
	} else if (facts.readable_as_records()) {
		if (fits_only_the_other_order(opened)) {
			checker.file_in_the_other_order(
			    escape(other_order_finding(file)));
			outcome = Outcome::file_error;
		}
		std::optional<std::size_t> over =
		    check_records(opened, checker);
		if (!over) {
			outcome = Outcome::file_error;
		} else if (*over != 0 && facts.kind != FileKind::regular) {
			// The reader drops them without a word.
			checker.left_over(static_cast<std::int64_t>(*over));
			outcome = Outcome::file_error;
		}
		checker.end();
	}
	finish_standard_output(out);
	return outcome;
}

const Command check_command = {"check", add_check};

} // namespace loginrec
