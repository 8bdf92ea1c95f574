/*
 * Rebuilds the command line of a parsed command so that advice can quote it with one file replaced
 * by a pipe. The constructor reads the parser's results, so it must run after parsing; reading()
 * extends a copy of that prefix, and one object serves any number of calls.
 */
#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

namespace loginrec {

CommandLine::CommandLine(const CLI::App &command)
    : command_("loginrec " + command.get_name())
{
	for (const CLI::Option *o : command.get_options()) {
		// The prefix covers --machines, --machine and --machine-pattern alike; reading() puts back
		// a single --machine where one is named.
		if (!o->nonpositional() || o->count() == 0 ||
		    o->get_name() == "--help" ||
		    o->get_name().starts_with("--machine"))
			continue;
		std::string flag = o->get_lnames().empty()
		    ? "-" + o->get_snames().front()
		    : "--" + o->get_lnames().front();
		// An option that takes no value is a flag, whose stored result is not something the user
		// typed.
		if (o->get_items_expected_max() == 0) {
			command_.add(" " + flag);
			continue;
		}
		for (const std::string &value : o->results())
			command_.add(" " + flag + " ").add_argument(value);
	}
}

ShellCommand CommandLine::reading(const std::vector<std::string> &files,
    std::size_t index, const std::string &machine) const
{
	ShellCommand line = command_;
	if (!machine.empty())
		line.add(" --machine ").add_argument(machine);
	for (std::size_t i = 0; i < files.size(); i++)
		if (i == index)
			line.add(" -");
		else
			line.add(" ").add_name(files[i]);
	return line;
}

} // namespace loginrec
