// check: the file as the reader sees it (its size, whole records, what
// the reader does with it), then the findings of every record and a
// count of them.
#include "commands/check.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "text/messages.hpp"
#include "base/output.hpp"
#include "input/blocks.hpp"
#include "input/byte_order.hpp"
#include "input/reader.hpp"
#include "input/source.hpp"
#include "text/escape.hpp"
#include "text/findings.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr auto record_size = static_cast<std::int64_t>(layout::record_size);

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
				    checker.record(n++, r);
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
			checker.record(n++, r);
		else
			break;
	if (records.error() != 0) {
		complain_errno(file.name(), records.error());
		return std::nullopt;
	}
	return records.left_over();
}

std::string bytes_text(std::int64_t n)
{
	return counted(n, "byte", "bytes");
}

// What lies past the last whole record, and how to keep the rest.
std::string ragged_end(const std::string &file, std::int64_t size)
{
	std::int64_t over = size % record_size, whole = size - over;
	std::string name = name_for_commands(file);
	return "end: a partial record of " + bytes_text(over) + ", " +
	    std::to_string(record_size - over) + " short of a whole one; " +
	    ShellCommand("head -c " + std::to_string(whole) + " < ")
	        .add_name(name)
	        .add(" > ")
	        .add_name(name + ".whole")
	        .text() +
	    " keeps the " +
	    counted(whole / record_size, "whole record", "whole records") +
	    " before it";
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
	        .add_name(
	            name + "." + order_name(recordio::ByteOrder::native))
	        .text() +
	    " rewrites it in this host's order";
}

} // namespace

CLI::App *add_check_command(CLI::App &app, CheckOptions &options)
{
	CLI::App *cmd = app.add_subcommand("check",
	    "Report on a record file and whether the reader accepts it");
	add_layout_check(*cmd, options.no_layout_check);
	cmd->add_flag("-q,--quiet", options.quiet,
	    "Print only the reader's verdict; the status tells the rest");
	cmd->add_flag("-v,--verbose", options.verbose,
	    "List every finding and note, not the first few of each kind");
	add_file(*cmd, "FILE", options.file,
	    "Record file, or - for standard input", true);
	return cmd;
}

Outcome check(const CheckOptions &options)
{
	Source opened(options.file);
	const std::string &file = opened.path();
	const FileFacts &facts = opened.facts();
	Checker checker(options.quiet, options.verbose);
	Output &out = checker.out();
	std::optional<OtherContent> other;
	if (!options.no_layout_check)
		other = opened.verdict().other;
	std::string about = escape(opened.name());
	if (facts.kind == FileKind::regular) {
		std::int64_t length = facts.length();
		about += ": " + bytes_text(length) +
		    (facts.start != 0
		            ? " from offset " + std::to_string(facts.start)
		            : std::string()) +
		    ", " +
		    counted(
		        length / record_size, "whole record", "whole records");
		// Advice to cut another kind of file down to records would
		// only mislead.
		if (length % record_size != 0)
			about += " and " + bytes_text(length % record_size) +
			    " over" +
			    (other ? std::string()
			           : "\n" + escape(ragged_end(file, length)));
	} else {
		about += std::string(": ") + describe(facts.kind);
	}
	if (!options.quiet)
		out.append(about + "\n");

	ReaderSays verdict = reader_verdict(opened);
	out.print("reader: {}{}{}\n", verdict.accepts ? "accepts" : "refuses",
	    verdict.why.empty() ? "" : ": ", verdict.why);
	Outcome outcome = verdict.accepts && facts.kind == FileKind::regular
	    ? Outcome::ok
	    : Outcome::file_error;
	if (other) {
		// Its bytes read as 40-byte records would only bury this.
		if (!options.quiet)
			out.print("{}: {}\n1 finding\n", other->what(),
			    escape(other->told(ShellCommand("loginrec check -"))));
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
			if (!options.quiet)
				out.print(
				    "end: {} after the last whole record, "
				    "which the reader drops\n",
				    bytes_text(
				        static_cast<std::int64_t>(*over)));
			outcome = Outcome::file_error;
		}
		if (!options.quiet)
			out.append(checker.summary() + "\n");
	}
	finish_standard_output(out);
	return outcome;
}

} // namespace loginrec
