// A command as it was given, each option with its values as typed, so
// that advice can suggest the same command reading another way.
#pragma once

#include <string>
#include <vector>

#include "text/shell_word.hpp"

namespace CLI {
class App;
} // namespace CLI

namespace loginrec {

class CommandLine {
public:
	CommandLine() = default;
	// The options given to the parsed command, but its operands and
	// those that pick machines.
	explicit CommandLine(const CLI::App &command);

	// "loginrec usage --by user,week" with files after it, "-" for the
	// one at index, which a pipe feeds; those of a fleet's machine, as
	// it alone ("--machine web1").
	ShellCommand reading(const std::vector<std::string> &files,
	    std::size_t index, const std::string &machine = "") const;

private:
	ShellCommand command_;
};

} // namespace loginrec
