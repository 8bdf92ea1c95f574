// check: a record file as the reader sees it, and every record's findings.
#pragma once

#include <string>

#include "cli/command.hpp"
#include "cli/command_line.hpp"

namespace loginrec {

// A run of check, resolved from its command line.
struct CheckRun {
	std::string file;
	bool layout_check = true;
	bool quiet = false;   // the verdict line alone
	bool verbose = false; // every finding and note, a line each
	CommandLine line;     // as given, for advice
};

Outcome check(const CheckRun &run);

extern const Command check_command;

} // namespace loginrec
