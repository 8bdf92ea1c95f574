// A completion function for zsh's completion system, found on $fpath as
// _loginrec.
#include <string>

#include "scripts.hpp"

namespace completions {
namespace {

// Text inside a single-quoted word.
std::string quoted(const std::string &text)
{
	std::string out;
	for (char c : text)
		out += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return out;
}

// A description between _arguments' brackets.
std::string described(const std::string &text)
{
	std::string out;
	for (char c : text) {
		if (c == '[' || c == ']' || c == '\\' || c == ':')
			out += '\\';
		out += c;
	}
	return quoted(out);
}

std::string action(const OptionWords &option, const std::string &what)
{
	switch (option.value) {
	case Value::none:
		return "";
	case Value::file:
		return ":" + what + ":_files";
	case Value::choice: {
		std::string words;
		for (const std::string &c : option.choices)
			words += (words.empty() ? "" : " ") + c;
		return ":" + what + ":(" + words + ")";
	}
	case Value::any:
		break;
	}
	return ":" + what + ": ";
}

// "-s" takes its value in the same word or the next, as "--since=" does.
std::string spelled(const std::string &name, Value value)
{
	if (value == Value::none)
		return name;
	return name + (name.size() == 2 ? "+" : "=");
}

std::string what_of(const OptionWords &option)
{
	std::string name = option.names.back();
	std::string what = name.substr(name.find_first_not_of('-'));
	for (char &c : what)
		if (c == '-')
			c = ' ';
	return what;
}

// One of _arguments' specifications.  Options that exclude one another
// are the names of one option, unless it repeats; before the command,
// an option ends the line.
std::string option_spec(const OptionWords &option, bool ends_line = false)
{
	std::string all, brace;
	for (const std::string &name : option.names) {
		all += (all.empty() ? "" : " ") + name;
		brace += (brace.empty() ? "" : ",") + spelled(name, option.value);
	}
	std::string excluded = ends_line ? "'(- :)'"
	    : option.repeats            ? "'*'"
	    : option.names.size() > 1   ? "'(" + all + ")'"
	                                : "";
	std::string names =
	    option.names.size() > 1 ? "{" + brace + "}" : "'" + brace + "'";
	return excluded + names + "'[" + described(option.help) + "]" +
	    quoted(action(option, what_of(option))) + "'";
}

std::string operand_spec(const OptionWords &operands)
{
	std::string position = operands.repeats ? "*" : "1";
	return "'" + position + quoted(action(operands, "file")) + "'";
}

std::string joined_lines(const std::vector<std::string> &specs)
{
	std::string text;
	for (const std::string &spec : specs)
		text += (text.empty() ? "" : " \\\n") + std::string("\t\t") + spec;
	return text + "\n";
}

std::string command_function(const ToolWords &tool, const CommandWords &command)
{
	std::vector<std::string> specs;
	for (const OptionWords &option : command.options)
		specs.push_back(option_spec(option));
	if (command.operands)
		specs.push_back(operand_spec(*command.operands));
	return "_" + tool.name + "_" + command.name +
	    "() {\n\t_arguments -s -S \\\n" + joined_lines(specs) + "}\n\n";
}

} // namespace

std::string zsh_script(const ToolWords &tool)
{
	std::string text = "#compdef " + tool.name + R"(
# zsh completion for loginrec, written by loginrec-completions from the
# tool's own command line.

)";
	for (const CommandWords &command : tool.commands)
		text += command_function(tool, command);
	text += "_" + tool.name + "() {\n\tlocal -a commands=(\n";
	for (const CommandWords &command : tool.commands)
		text += "\t\t'" + command.name + ":" + quoted(command.help) + "'\n";
	text += "\t)\n\tlocal curcontext=$curcontext state line\n"
	        "\t_arguments -C \\\n";
	std::vector<std::string> specs;
	for (const OptionWords &option : tool.options)
		specs.push_back(option_spec(option, true));
	specs.push_back("'1:command:->command'");
	specs.push_back("'*::argument:->argument'");
	text += joined_lines(specs);
	text += R"(	case $state in
	command) _describe -t commands 'loginrec command' commands ;;
	argument)
		curcontext=${curcontext%:*:*}:loginrec-$words[1]:
		case $words[1] in
)";
	for (const CommandWords &command : tool.commands)
		text += "\t\t" + command.name + ") _" + tool.name + "_" +
		    command.name + " ;;\n";
	return text + "\t\tesac ;;\n\tesac\n}\n\n_" + tool.name + " \"$@\"\n";
}

} // namespace completions
