// A completion function for bash that needs nothing but bash itself:
// sourced by bash-completion on first use of the command, or by hand.
#include <algorithm>
#include <sstream>
#include <string>

#include "scripts.hpp"

namespace completions {
namespace {

// What offers the words of option's value, or its files.
std::string offer(const OptionWords &option)
{
	// An empty result means there is nothing to suggest, and write_command tests for it before
	// writing an operand line. Choices a and b give _loginrec_words 'a b' "$cur", or
	// _loginrec_list where several may be joined by commas.
	switch (option.value) {
	case Value::file:
		return "_loginrec_files \"$cur\"";
	case Value::choice:
		return std::string(option.list ? "_loginrec_list '"
		                               : "_loginrec_words '") +
		    joined(option.choices) + "' \"$cur\"";
	case Value::none:
	case Value::any:
		break;
	}
	return "";
}

void write_command(std::ostream &out, const CommandWords &command)
{
	out << "\t" << command.name << ")\n";
	std::ostringstream values;
	// Flags are left out, so the word after one is completed as if the flag were not there.
	// Free-text options stay in with an empty branch: it matches and succeeds, so the function
	// returns with no suggestions instead of offering option names as the value.
	for (const OptionWords &option : command.options)
		if (option.value != Value::none)
			values << "\t\t" << joined(option.names, '|') << ") "
			       << offer(option) << " ;;\n";
	// The "*) false" branch makes the case fail when $prev takes no value, so "&& return" is
	// skipped and the second case below runs.
	if (!values.str().empty())
		out << "\t\tcase $prev in\n"
		    << values.str() << "\t\t*) false ;;\n\t\tesac && return\n";
	out << "\t\tcase $cur in\n\t\t-*) _loginrec_words '"
	    << joined_names(command.options) << "' \"$cur\" ;;\n";
	if (command.operands && !offer(*command.operands).empty())
		out << "\t\t*) " << offer(*command.operands) << " ;;\n";
	out << "\t\tesac ;;\n";
}

} // namespace

std::string bash_script(const ToolWords &tool)
{
	// The names are used twice: joined by "|" as the pattern that finds the command among the
	// words before the cursor, and by spaces as the suggestions while there is none.
	std::vector<std::string> names(tool.commands.size());
	std::transform(tool.commands.begin(), tool.commands.end(),
	    names.begin(),
	    [](const CommandWords &command) { return command.name; });
	std::ostringstream out;
	// In _loginrec_list the word "a,b" splits into given "a," and word "b"; "a" is dropped from
	// the candidates because ",a," contains it, and compgen -P puts "a," back in front of each
	// match. The search for the command stops short of COMP_CWORD, so a word still being typed is
	// not taken for it.
	out << R"(# bash completion for loginrec                             -*- shell-script -*-
# Written by loginrec-completions from the tool's own command line.

_loginrec_words() {
	mapfile -t COMPREPLY < <(compgen -W "$1" -- "$2")
}

# The next word of a comma-separated list, after those given.
_loginrec_list() {
	local given="" word=$2 w words=""
	if [[ $word == *,* ]]; then
		given=${word%,*},
		word=${word##*,}
	fi
	for w in $1; do
		[[ ,$given == *,$w,* ]] || words="$words $w"
	done
	mapfile -t COMPREPLY < <(compgen -P "$given" -W "$words" -- "$word")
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
		)"
	    << joined(names, '|') << R"() command=${COMP_WORDS[i]}; break ;;
		esac
	done
	case $command in
	"")
		case $cur in
		-*) _loginrec_words ')"
	    << joined_names(tool.options) << R"(' "$cur" ;;
		*) _loginrec_words ')"
	    << joined(names) << R"(' "$cur" ;;
		esac ;;
)";
	// These branches go into the "case $command in" that the text above leaves open; the "esac"
	// written after the loop closes it.
	for (const CommandWords &command : tool.commands)
		write_command(out, command);
	out << "\tesac\n}\n\ncomplete -F _loginrec " << tool.name << "\n";
	return out.str();
}

} // namespace completions
