// Completions for fish, found as loginrec.fish in a directory of
// $fish_complete_path.
#include <sstream>
#include <string>

#include "scripts.hpp"

namespace completions {
namespace {

// A single-quoted word of fish.
std::string quoted(const std::string &text)
{
	std::string out = "'";
	for (char c : text) {
		if (c == '\'' || c == '\\')
			out += '\\';
		out += c;
	}
	return out + '\'';
}

// -s s -l since, what its value is, and its description.
void write_option(std::ostream &out, const OptionWords &option)
{
	for (const std::string &name : option.names)
		if (name.size() == 2)
			out << " -s " << name.substr(1);
		else
			out << " -l " << name.substr(2);
	switch (option.value) {
	case Value::none:
		break;
	case Value::file:
		out << " -r -F";
		break;
	case Value::choice:
		out << " -x -a "
		    << quoted(option.list ? "(__loginrec_list " +
		                   joined(option.choices) + ")"
		                          : joined(option.choices));
		break;
	case Value::any:
		out << " -x";
		break;
	}
	out << " -d " << quoted(option.help) << '\n';
}

void write_command(std::ostream &out, const CommandWords &command)
{
	std::ostringstream in;
	in << "complete -c loginrec -n '__fish_seen_subcommand_from "
	   << command.name << "'";
	out << '\n';
	for (const OptionWords &option : command.options) {
		out << in.str();
		write_option(out, option);
	}
	if (!command.operands)
		return;
	if (command.operands->value == Value::file)
		out << in.str() << " -F\n";
	else if (command.operands->value == Value::choice)
		out << in.str() << " -a "
		    << quoted(joined(command.operands->choices)) << '\n';
}

} // namespace

std::string fish_script(const ToolWords &tool)
{
	std::ostringstream out;
	out << "# fish completion for loginrec, written by "
	       "loginrec-completions "
	       "from the\n# tool's own command line.\n\n"
	       "complete -c loginrec -f\n\n"
	       "# The next word of a comma-separated list, after those "
	       "given.\n"
	       "function __loginrec_list\n"
	       "    set -l given (string replace -r '[^,]*$' '' -- "
	       "(commandline -ct))\n"
	       "    for w in $argv\n"
	       "        string match -q -- \"*,$w,*\" \",$given\"; or echo "
	       "$given$w\n"
	       "    end\n"
	       "end\n\n";
	const char *before = "complete -c loginrec -n __fish_use_subcommand";
	for (const OptionWords &option : tool.options) {
		out << before;
		write_option(out, option);
	}
	for (const CommandWords &command : tool.commands)
		out << before << " -a " << command.name << " -d "
		    << quoted(command.help) << '\n';
	for (const CommandWords &command : tool.commands)
		write_command(out, command);
	return out.str();
}

} // namespace completions
