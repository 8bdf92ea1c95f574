// check: the file as the reader sees it (its size, whole records, what
// the reader does with it), then the findings of every record and a
// count of them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <unistd.h>

#include "commands.hpp"
#include "escape.hpp"
#include "foreign_layout.hpp"
#include "io.hpp"
#include "messages.hpp"
#include "reader_rules.hpp"
#include "record_checker.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr auto record_size = static_cast<std::int64_t>(layout::record_size);

// What the reader does with the file: asked of the reader itself where
// that cannot wait or go on without end, told from its rules elsewhere.
struct Verdict {
	bool accepts;
	std::string why;
};

Verdict ask_reader(const std::string &file, const FileFacts &facts)
{
	if (auto why = facts.refusal())
		return {false, *why};
	if (!point_reader_at(file))
		return {false, name_refused};
	if (!reader_reads(facts))
		return {false,
		    facts.kind == FileKind::directory
		        ? "a directory, which cannot be read"
		        : "read error"};
	return {true, ""};
}

Verdict reader_verdict(const std::string &file, const FileFacts &facts)
{
	switch (facts.kind) {
	case FileKind::regular:
	case FileKind::directory:
		return ask_reader(file, facts);
	case FileKind::fifo:
		return {true,
		    "a FIFO shows a size of 0, so the reader reads it to its "
		    "end"};
	case FileKind::character_device:
	case FileKind::block_device:
		return {true,
		    std::string(describe(facts.kind)) +
		        " shows a size of 0, so the reader reads whatever it "
		        "gives, without end if it has none; list refuses it"};
	case FileKind::socket:
	case FileKind::other:
		break;
	}
	return {false,
	    std::string(describe(facts.kind)) + ", which cannot be opened"};
}

// Looks at every whole record of the file; false with errno on a failure.
bool check_records(const std::string &file, Checker &checker)
{
	Descriptor fd(open_to_read(file));
	if (fd.get() < 0)
		return false;
	constexpr std::size_t block = 1638 * layout::record_size;
	static char buffer[block];
	std::size_t held = 0, n = 0;
	for (;;) {
		ssize_t got = read_some(fd.get(), buffer + held, block - held);
		if (got <= 0)
			return got == 0;
		held += static_cast<std::size_t>(got);
		std::size_t whole = held - held % layout::record_size;
		for (std::size_t at = 0; at < whole; at += layout::record_size)
			checker.record(n++, buffer + at);
		std::copy(buffer + whole, buffer + held, buffer);
		held -= whole;
	}
}

std::string bytes_text(std::int64_t n)
{
	return counted(n, "byte", "bytes");
}

// "2 findings, 1 note"; notes are named only when there are some.
std::string summary(const Checker &checker)
{
	std::string text =
	    counted(static_cast<std::int64_t>(checker.findings()), "finding",
	        "findings");
	if (checker.notes() != 0)
		text += ", " +
		    counted(static_cast<std::int64_t>(checker.notes()), "note",
		        "notes");
	return text;
}

// A word the shell takes as it stands.
std::string shell_quoted(const std::string &word)
{
	std::string quoted = "'";
	for (char c : word)
		quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return quoted + "'";
}

// What lies past the last whole record, and how to keep the rest.
std::string ragged_end(const std::string &file, std::int64_t size)
{
	std::int64_t over = size % record_size, whole = size - over;
	std::string kept = shell_quoted(file == "-" ? "FILE" : file);
	return "end: a partial record of " + bytes_text(over) + ", " +
	    std::to_string(record_size - over) +
	    " short of a whole one; head -c " + std::to_string(whole) + " " +
	    kept + " > " +
	    shell_quoted((file == "-" ? "FILE" : file) + ".whole") +
	    " keeps the " +
	    counted(whole / record_size, "whole record", "whole records") +
	    " before it";
}

} // namespace

Outcome check(const CheckOptions &options)
{
	const std::string &file = options.file;
	FileFacts facts = openable_facts(file);
	Checker checker(options.quiet);
	Output &out = checker.out();
	std::string about = escape(file);
	if (facts.kind == FileKind::regular) {
		about += ": " + bytes_text(facts.size) + ", " +
		    counted(facts.size / record_size, "whole record",
		        "whole records");
		if (facts.size % record_size != 0)
			about += " and " +
			    bytes_text(facts.size % record_size) + " over\n" +
			    escape(ragged_end(file, facts.size));
	} else {
		about += std::string(": ") + describe(facts.kind);
	}
	if (!options.quiet)
		out.append(about + "\n");

	Verdict verdict = reader_verdict(file, facts);
	out.print("reader: {}{}{}\n", verdict.accepts ? "accepts" : "refuses",
	    verdict.why.empty() ? "" : ": ", verdict.why);
	Outcome outcome = verdict.accepts && facts.kind == FileKind::regular
	    ? Outcome::ok
	    : Outcome::file_error;
	std::optional<std::int64_t> foreign;
	if (facts.kind == FileKind::regular && !options.no_layout_check)
		foreign = foreign_records_in(file, facts.size);
	if (foreign) {
		// Its records read as 40-byte ones would only bury this.
		if (!options.quiet)
			out.print("layout: {}\n1 finding\n",
			    foreign_layout_text(*foreign));
		outcome = Outcome::file_error;
	} else if (facts.readable_as_records()) {
		if (!check_records(file, checker)) {
			complain_errno(file, errno);
			outcome = Outcome::file_error;
		}
		if (!options.quiet)
			out.append(summary(checker) + "\n");
	}
	if (!out.finish())
		fail_system("standard output", out.error());
	return outcome;
}

} // namespace loginrec
