// check: a record file as the reader sees it, and every record's findings.
#pragma once

#include <string>

#include "base/failure.hpp"
#include "cli/options.hpp"

namespace loginrec {

struct CheckOptions {
	std::string file;
	bool no_layout_check = false;
	bool quiet = false;   // the verdict line alone
	bool verbose = false; // every finding and note, a line each
};

CLI::App *add_check_command(CLI::App &app, CheckOptions &options);
Outcome check(const CheckOptions &options);

} // namespace loginrec
