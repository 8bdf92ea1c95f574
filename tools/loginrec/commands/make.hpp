// make: JSON objects in, records out.
#pragma once

#include <string>

#include "base/failure.hpp"
#include "cli/options.hpp"
#include "recordio.hpp"

namespace loginrec {

struct MakeOptions {
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string input;  // empty: standard input
	std::string output; // empty: standard output
};

CLI::App *add_make_command(CLI::App &app, MakeOptions &options);
Outcome make(const MakeOptions &options);

} // namespace loginrec
