// The findings check makes of each record, written a line each as they
// are found, and summed up per kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_kind.hpp"
#include "base/output.hpp"
#include "recordio/recordio.hpp"
#include "text/escape.hpp"
#include "text/printer.hpp"
#include "text/shell_word.hpp"
#include "text/time_text.hpp"

namespace loginrec {

// A record as check is given it: its number, counted from 0, and its
// 40 bytes.
struct CheckedRecord {
	std::uint64_t n;
	const char *bytes;
};

// check's report: the file, the reader's verdict, and the findings.
// Writes each finding as its own line, without building strings: a file
// whose every record has one is an ordinary input.  A note is what the
// format allows but a reader may not expect; a finding is a problem.
// Unless verbose, a kind of finding is written for its first few
// records and then summed up in one line, and notes only counted.
// Quiet, only the verdict is written.  The records are its items, and
// their summary its end, as every printer's.
class Checker final : public Printer<CheckedRecord> {
public:
	Checker(bool quiet, bool verbose, Output &out)
	    : out_(out), quiet_(quiet), verbose_(verbose)
	{}

	Output &out() { return out_; }

	// The file's first line: its size and whole records, and what is
	// over with the command that keeps the records before it, if given.
	void file_size(std::string_view name, std::int64_t start,
	    std::int64_t length, const std::optional<ShellCommand> &keep);
	// Or the kind of file it is.
	void file_kind(std::string_view name, FileKind kind);
	// "reader: accepts", or refuses, and why.
	void verdict(bool accepts, std::string_view why);
	// What the file holds instead of records, its only finding.
	void other_content(const char *what, std::string_view why);
	// Bytes past the last whole record of a stream, which the reader
	// drops.
	void left_over(std::int64_t bytes);
	std::uint64_t findings() const { return findings_; }
	std::uint64_t notes() const { return notes_; }

	// A record of the file.
	void item(const CheckedRecord &r) override;
	// count records of zero bytes, free slots, that lie wholly in holes
	// of the file, unread: they have no finding, and are counted apart.
	void free_slots_in_holes(std::uint64_t count) { in_holes_ += count; }

	// The file's times fit only the other byte order: said once, as a
	// finding of the whole file, instead of once a record.
	void file_in_the_other_order(std::string_view finding);

	// A line for each kind of finding not written out in full, and the
	// count of findings and notes ("2 findings, 6 notes: ...").
	void end() override;

private:
	// "record N: ", the words of a finding around a field's name, and
	// the field escaped or a time.
	static constexpr std::size_t longest_words = 64;
	static constexpr std::size_t longest_finding = 2 * longest_number +
	    longest_words +
	    escaped_size_per_byte * recordio::layout::host.width + longest_time;
	static constexpr std::size_t shown_of_a_kind = 3;

	// A field's note or finding, or the time's.
	enum Kind : std::size_t {
		full_width,
		non_printable = recordio::layout::text_fields.size(),
		after_zero = 2 * non_printable,
		swapped_time = 3 * non_printable,
		kinds
	};
	struct Tally {
		std::uint64_t count = 0;
		std::array<std::uint64_t, shown_of_a_kind> first{};
	};

	void field(std::uint64_t n, const char *bytes, std::size_t index);
	// "record N: ", at the start of a finding's line, counted under
	// kind; null when the line is not to be written.
	char *start(std::uint64_t n, std::size_t kind);
	void finish(char *at);

	Output &out_;
	bool quiet_, verbose_;
	std::uint64_t findings_ = 0, notes_ = 0, in_holes_ = 0;
	std::array<Tally, kinds> tallies_{};
	bool other_order_ = false;
};

} // namespace loginrec
