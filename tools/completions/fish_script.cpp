// Completions for fish, found as loginrec.fish in a directory of
// $fish_complete_path.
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
	return out + "'";
}

std::string joined(const std::vector<std::string> &words)
{
	std::string text;
	for (const std::string &w : words)
		text += (text.empty() ? "" : " ") + w;
	return text;
}

// -s s -l since, and what its value is.
std::string option_flags(const OptionWords &option)
{
	std::string text;
	for (const std::string &name : option.names)
		text += name.size() == 2 ? " -s " + name.substr(1)
		                         : " -l " + name.substr(2);
	switch (option.value) {
	case Value::none:
		break;
	case Value::file:
		text += " -r -F";
		break;
	case Value::choice:
		text += " -x -a " + quoted(joined(option.choices));
		break;
	case Value::any:
		text += " -x";
		break;
	}
	return text;
}

} // namespace

std::string fish_script(const ToolWords &tool)
{
	std::string complete = "complete -c " + tool.name;
	std::string text = "# fish completion for loginrec, written by "
	                   "loginrec-completions from the\n# tool's own "
	                   "command line.\n\n" +
	    complete + " -f\n";
	std::string before = complete + " -n __fish_use_subcommand";
	for (const OptionWords &option : tool.options)
		text += before + option_flags(option) + " -d " +
		    quoted(option.help) + "\n";
	for (const CommandWords &command : tool.commands)
		text += before + " -a " + command.name + " -d " +
		    quoted(command.help) + "\n";
	for (const CommandWords &command : tool.commands) {
		std::string in = complete +
		    " -n '__fish_seen_subcommand_from " + command.name + "'";
		text += "\n";
		for (const OptionWords &option : command.options)
			text += in + option_flags(option) + " -d " +
			    quoted(option.help) + "\n";
		if (command.operands && command.operands->value == Value::file)
			text += in + " -F\n";
		else if (command.operands &&
		    command.operands->value == Value::choice)
			text += in + " -a " +
			    quoted(joined(command.operands->choices)) + "\n";
	}
	return text;
}

} // namespace completions
