// A command of the tool as its file exports it: its name, and what adds
// it to the command line.  Adding it hands back its run, which uses the
// options as the parser filled them and the command resolved them once
// the whole command line was parsed.
#pragma once

#include <functional>

#include "base/failure.hpp"

namespace CLI {
class App;
} // namespace CLI

namespace loginrec {

using Run = std::function<Outcome()>;

struct Command {
	const char *name;
	// Gives command, made under the program with the command's name, its
	// help line and options.
	Run (*add)(CLI::App &command);
};

} // namespace loginrec
