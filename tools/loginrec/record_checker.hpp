// The findings check makes of each record, written a line each as they
// are found.
#pragma once

#include <cstddef>
#include <string_view>
#include <unistd.h>

#include "io.hpp"
#include "recordio.hpp"

namespace loginrec {

// Writes each finding as its own line, without building strings: a file
// whose every record has one is an ordinary input.  A note is what the
// format allows but a reader may not expect; a finding is a problem.
class Checker {
public:
	explicit Checker(bool quiet) : out_(STDOUT_FILENO), quiet_(quiet) {}

	Output &out() { return out_; }
	std::size_t findings() const { return findings_; }
	std::size_t notes() const { return notes_; }

	// Record n (counted from 0) of the file, its 40 bytes at bytes.
	void record(std::size_t n, const char *bytes);

	// The file's times fit only the other byte order: said once, as a
	// finding of the whole file, instead of once a record.
	void file_in_the_other_order(std::string_view finding);

private:
	static constexpr std::size_t longest_finding = 256;

	void field(
	    std::size_t n, const char *bytes, const recordio::layout::Field &f);
	// "record N: ", at the start of a finding's line.  Quiet, the line
	// is built in the room and never reported as written.
	char *start(std::size_t n, std::string_view kind = "");
	void finish(char *end);

	Output out_;
	bool quiet_;
	std::size_t findings_ = 0, notes_ = 0;
	bool other_order_ = false;
};

} // namespace loginrec
