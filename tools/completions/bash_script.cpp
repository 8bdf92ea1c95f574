// A completion function for bash that needs nothing but bash itself:
// sourced by bash-completion on first use of the command, or by hand.
#include <string>

#include "scripts.hpp"

namespace completions {
namespace {

std::string joined(const std::vector<std::string> &words)
{
	std::string text;
	for (const std::string &w : words)
		text += (text.empty() ? "" : " ") + w;
	return text;
}

std::string pattern(const OptionWords &option)
{
	std::string text;
	for (const std::string &name : option.names)
		text += (text.empty() ? "" : "|") + name;
	return text;
}

// What follows an option that takes a value, word by word.
std::string value_cases(const CommandWords &command)
{
	std::string text;
	for (const OptionWords &option : command.options) {
		if (option.value == Value::none)
			continue;
		text += "\t\t" + pattern(option) + ") ";
		if (option.value == Value::file)
			text += "_loginrec_files \"$cur\" ;;\n";
		else if (option.value == Value::choice)
			text += "_loginrec_words '" + joined(option.choices) +
			    "' \"$cur\" ;;\n";
		else
			text += ";;\n";
	}
	return text;
}

std::string command_case(const CommandWords &command)
{
	std::string operands = "";
	if (command.operands && command.operands->value == Value::file)
		operands = "_loginrec_files \"$cur\"";
	else if (command.operands &&
	    command.operands->value == Value::choice)
		operands = "_loginrec_words '" +
		    joined(command.operands->choices) + "' \"$cur\"";
	std::string text = "\t" + command.name + ")\n";
	std::string values = value_cases(command);
	if (!values.empty())
		text += "\t\tcase $prev in\n" + values +
		    "\t\t*) false ;;\n\t\tesac && return\n";
	text += "\t\tcase $cur in\n\t\t-*) _loginrec_words '" +
	    joined_names(command.options) + "' \"$cur\" ;;\n";
	if (!operands.empty())
		text += "\t\t*) " + operands + " ;;\n";
	return text + "\t\tesac ;;\n";
}

} // namespace

std::string bash_script(const ToolWords &tool)
{
	std::vector<std::string> names;
	for (const CommandWords &command : tool.commands)
		names.push_back(command.name);
	std::string text = R"(# bash completion for loginrec                             -*- shell-script -*-
# Written by loginrec-completions from the tool's own command line.

_loginrec_words() {
	mapfile -t COMPREPLY < <(compgen -W "$1" -- "$2")
}

_loginrec_files() {
	compopt -o filenames 2>/dev/null
	mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_loginrec() {
	local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
	local command="" i
	COMPREPLY=()
	# bash splits "--option=value" at the "=".
	if [[ $cur == = ]]; then
		cur=""
	elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
		prev=${COMP_WORDS[COMP_CWORD-2]}
	fi
	for ((i = 1; i < COMP_CWORD; i++)); do
		case ${COMP_WORDS[i]} in
		)" + pattern(OptionWords{names, "", Value::none, {}, false}) +
	    R"() command=${COMP_WORDS[i]}; break ;;
		esac
	done
	case $command in
	"")
		case $cur in
		-*) _loginrec_words ')" +
	    joined_names(tool.options) + R"(' "$cur" ;;
		*) _loginrec_words ')" +
	    joined(names) + R"(' "$cur" ;;
		esac ;;
)";
	for (const CommandWords &command : tool.commands)
		text += command_case(command);
	return text + "\tesac\n}\n\ncomplete -F _loginrec " + tool.name + "\n";
}

} // namespace completions
