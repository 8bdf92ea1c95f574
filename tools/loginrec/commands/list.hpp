// list: the records the reader hands out, as a table or as JSON lines.
#pragma once

#include "base/failure.hpp"
#include "cli/options.hpp"

namespace loginrec {

struct ListOptions {
	bool json = false;
	bool all = false;
	ReadingOptions reading; // none of its files: the reader's default
};

// The command and its options, filling options as they are parsed.
CLI::App *add_list_command(CLI::App &app, ListOptions &options);
Outcome list(const ListOptions &options);

} // namespace loginrec
