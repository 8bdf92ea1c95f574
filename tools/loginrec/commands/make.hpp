// make: JSON objects in, records out.
#pragma once

#include <string>

#include "cli/command.hpp"
#include "recordio/recordio.hpp"

namespace loginrec {

// A run of make, resolved from its command line.
struct MakeRun {
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string input = "-";  // "-": standard input
	std::string output = "-"; // "-": standard output
};

Outcome make(const MakeRun &run);

extern const Command make_command;

} // namespace loginrec
