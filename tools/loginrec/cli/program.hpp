// The program's command line: its commands under one parser, --help
// and --version, and every usage error said in one line.
#pragma once

#include <functional>
#include <span>

#include "cli/command.hpp"

namespace loginrec {

struct Program {
	const char *name;    // "loginrec"
	const char *about;   // the help's first line
	const char *version; // what --version prints: "loginrec 1.2.0"
	// In the order the help lists them.
	std::span<const Command *const> commands;
};

// Parses the command line and runs the command it names; --help and
// --version print their text.  A usage error is said on the standard
// error, with where to read more, as bad_input.
Outcome run_program(const Program &program, int argc, char **argv);

// The parser run_program() fills, every command with its options,
// shown to see.
void with_program(
    const Program &program, const std::function<void(CLI::App &)> &see);

} // namespace loginrec
