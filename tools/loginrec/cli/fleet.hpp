// A fleet's run: the histories of several machines read in one run,
// each machine's files a history of its own, named by the directory
// they were gathered in (logs/web1/wtmp*) or by the name given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
} // namespace CLI

namespace loginrec {

// The files of one machine, as given; a run without machines has one,
// of no name, holding every file.
struct Machine {
	std::string name;
	std::vector<std::string> files;
};

// --machines, --machine and --machine-pattern as the parser fills them.
struct MachineArguments {
	bool by_directory = false;
	std::optional<std::string> name;
	std::vector<std::string> patterns; // as typed, their escapes undone
};

void add_machine_options(CLI::App &app, MachineArguments &given);

// The machines of files: one per directory under --machines, in the
// order their first files are given; all of them under --machine; one
// of no name otherwise.  Those no --machine-pattern matches are left
// out.  A usage error for a file whose directory names no machine, two
// directories of the same name, or a pattern without machines.
std::vector<Machine> resolve_machines(
    const MachineArguments &given, const std::vector<std::string> &files);

} // namespace loginrec
