// list: the records the reader hands out, as a table or as JSON lines.
#pragma once

#include "cli/command.hpp"
#include "cli/options.hpp"
#include "rules/selection.hpp"

namespace loginrec {

// A run of list, resolved from its command line.
struct ListRun {
	Reading reading;
	RecordSelection selection;
};

Outcome list(const ListRun &run);

extern const Command list_command;

} // namespace loginrec
