/*
 * Counts what is wrong or unusual in each record and writes it into the report. item() sends a
 * record's text fields through field() and then looks at its time. Whatever is found goes to
 * start(), which counts it under its kind and gives the place to write at, or null when the line
 * is held back, and finish() closes the line. end() sums up from the same tallies, so it comes
 * after the last record. Quiet holds back everything but the verdict, while the counting goes on.
 */
#include "text/findings.hpp"

#include <cstdint>

#include "rules/record_checks.hpp"
#include "text/escape.hpp"
#include "text/messages.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// What each kind of finding says, for its summary line; notes have none.
std::string kind_text(std::size_t kind)
{
	// Kinds are numbered in blocks of one per text field, in the order of enum Kind, with the
	// time's kind last. The quotient gives the block and the remainder the field. A note's kind,
	// below fields, must not be passed: it would get the words of the last case.
	constexpr std::size_t fields = layout::text_fields.size();
	if (kind == 3 * fields)
		return "time looks stored in the other byte order";
	std::string name(layout::text_fields[kind % fields].name);
	return name +
	    (kind / fields == 1
	            ? " has non-printable bytes"
	            : " has non-zero bytes after its terminating zero");
}

} // namespace

void Checker::item(const CheckedRecord &r)
{
	const std::uint64_t n = r.n;
	const char *bytes = r.bytes;
	for (std::size_t i = 0; i < layout::text_fields.size(); i++)
		field(n, bytes, i);
	// The whole file has already been reported as in the other order, so a line for each record's
	// time would only repeat it. The fields above are still checked.
	if (other_order_)
		return;
	if (auto swapped = time_in_the_other_order(bytes))
		if (char *at = start(n, swapped_time)) {
			at = put_number(put(at, "time "),
			    recordio::record_time(
			        bytes, recordio::ByteOrder::native));
			at = put(at,
			    " looks stored in the other byte order (would be ");
			at = put_time(at, *swapped);
			finish(put(at, ")"));
		}
}

void Checker::file_in_the_other_order(std::string_view finding)
{
	// This has to be set before the first record is passed to item(), or the times of earlier
	// records are reported one by one as well. The finding is counted without a tally, so end()
	// has it in the total but not among the kinds.
	other_order_ = true;
	findings_++;
	if (!quiet_)
		out_.print("{}\n", finding);
}

void Checker::field(std::uint64_t n, const char *bytes, std::size_t index)
{
	const layout::Field &f = layout::text_fields[index];
	FieldFindings found = find_in_field(bytes, f);
	if (found.fills_its_width)
		if (char *at = start(n, full_width + index)) {
			at = put(put(put(at, "note: "), f.name), " fills its ");
			at = put_number(at, f.width);
			finish(put(at, " bytes with no terminating zero"));
		}
	if (found.non_printable)
		if (char *at = start(n, non_printable + index)) {
			at = put(
			    put(at, f.name), " has non-printable bytes: \"");
			at = put_escaped(at, found.text);
			finish(put(at, "\""));
		}
	if (found.bytes_after_its_zero)
		if (char *at = start(n, after_zero + index))
			finish(put(put(at, f.name),
			    " has non-zero bytes after its terminating zero"));
}

char *Checker::start(std::uint64_t n, std::size_t kind)
{
	// The full-width kinds come before non_printable in the enum, and they alone are notes.
	// Counting is done before the tests for quiet and verbose, so findings() and notes() hold even
	// when nothing is written.
	bool note = kind < non_printable;
	(note ? notes_ : findings_)++;
	Tally &t = tallies_[kind];
	// The count before this record is its index, so the first three record numbers are kept for
	// end().
	if (t.count < shown_of_a_kind)
		t.first[t.count] = n;
	t.count++;
	// The count now includes this record: the third of a kind is still written, the fourth is not.
	// Notes need verbose.
	bool shown = verbose_ || (!note && t.count <= shown_of_a_kind);
	if (quiet_ || !shown)
		return nullptr;
	// The put calls that follow are given no end of the buffer, so longest_finding must cover the
	// longest line field() and item() can write.
	return put(
	    put_number(put(out_.room(longest_finding), "record "), n), ": ");
}

void Checker::finish(char *at)
{
	*at++ = '\n';
	out_.wrote(at);
}

void Checker::file_size(std::string_view name, std::int64_t start,
    std::int64_t length, const std::optional<ShellCommand> &keep)
{
	if (quiet_)
		return;
	std::string whole = counted(
	    length / layout::record_bytes, "whole record", "whole records");
	std::string line = escape(name);
	line += ": " + counted(length, "byte", "bytes");
	if (start != 0)
		line += " from offset " + std::to_string(start);
	line += ", " + whole;
	// With 40-byte records, 90 bytes are 2 whole records and 10 bytes over, 30 short of a third.
	std::int64_t over = length % layout::record_bytes;
	if (over != 0)
		line += " and " + counted(over, "byte", "bytes") + " over";
	if (over != 0 && keep) {
		std::string partial = "end: a partial record of ";
		partial += counted(over, "byte", "bytes");
		partial += ", " + std::to_string(layout::record_bytes - over);
		partial += " short of a whole one; " + keep->text();
		partial += " keeps the " + whole + " before it";
		line += '\n';
		// The newline is added apart from the escaped text, since escape() would turn it into
		// \x0a.
		line += escape(partial);
	}
	line += '\n';
	out_.append(line);
}

void Checker::file_kind(std::string_view name, FileKind kind)
{
	if (!quiet_)
		out_.append(escape(name) + ": " + describe(kind) + "\n");
}

void Checker::verdict(bool accepts, std::string_view why)
{
	out_.print("reader: {}{}{}\n", accepts ? "accepts" : "refuses",
	    why.empty() ? "" : ": ", why);
}

void Checker::other_content(const char *what, std::string_view why)
{
	// Its bytes read as 40-byte records would only bury this.
	if (!quiet_)
		out_.print("{}: {}\n1 finding\n", what, escape(why));
}

void Checker::left_over(std::int64_t bytes)
{
	if (!quiet_)
		out_.print("end: {} after the last whole record, which the "
		           "reader drops\n",
		    counted(bytes, "byte", "bytes"));
}

void Checker::end()
{
	if (quiet_)
		return;
	std::string text;
	if (in_holes_ != 0)
		text += "holes: " +
		    counted(static_cast<std::int64_t>(in_holes_), "free slot",
		        "free slots") +
		    " (records of zero bytes) lie in holes of the file, which "
		    "take no space on its disk\n";
	// Notes are passed over, having only a total. A kind with three records or fewer was written
	// out in full by start(); with four, three lines were written and this one gives the count.
	for (std::size_t kind = non_printable; kind < kinds; kind++) {
		const Tally &t = tallies_[kind];
		if (verbose_ || t.count <= shown_of_a_kind)
			continue;
		text += kind_text(kind) + ": " +
		    counted(static_cast<std::int64_t>(t.count), "record",
		        "records") +
		    ", the first ";
		// The count is above three here, so every place in first has been filled.
		for (std::size_t i = 0; i < shown_of_a_kind; i++)
			text +=
			    (i == 0 ? "" : ", ") + std::to_string(t.first[i]);
		text += "; --verbose lists every one\n";
	}
	text += counted(
	    static_cast<std::int64_t>(findings_), "finding", "findings");
	if (notes_ != 0)
		text += ", " +
		    counted(
		        static_cast<std::int64_t>(notes_), "note", "notes") +
		    (verbose_ ? ""
		              : " (fields that fill their width with no "
		                "terminating zero, which is legal; --verbose "
		                "lists them)");
	out_.append(text + "\n");
}

} // namespace loginrec
