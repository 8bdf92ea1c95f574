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
	// Inside single quotes fish treats a backslash as an escape only before a quote or another
	// backslash, so only these two are escaped: don't becomes 'don\'t'.
	std::string out = "'";
	for (char c : text) {
		if (c == '\'' || c == '\\')
			out += '\\';
		out += c;
	}
	return out + '\'';
}

// A double-quoted word of fish.
std::string double_quoted(const std::string &text)
{
	std::string out = "\"";
	for (char c : text) {
		// Double quotes still expand variables, so "$" needs a backslash here as well.
		if (c == '"' || c == '\\' || c == '$')
			out += '\\';
		out += c;
	}
	return out + '"';
}

// What fish offers for a choice option's value: each word with what it
// means, after the words already given where it takes a list.
std::string offered_choices(const OptionWords &option)
{
	// The fish functions step through their arguments two at a time, so each choice must be
	// followed by exactly one meaning. A choice without a help text of its own takes the option's,
	// which keeps the pairs in step. The meanings are double-quoted because write_option puts the
	// whole call in single quotes.
	std::string call =
	    option.list ? "(__loginrec_list" : "(__loginrec_choices";
	for (std::size_t i = 0; i < option.choices.size(); i++) {
		call += ' ' + option.choices[i];
		call += ' ' +
		    double_quoted(i < option.choice_helps.size()
		            ? option.choice_helps[i]
		            : option.help);
	}
	return call + ')';
}

// -s s -l since, what its value is, and its description.
void write_option(std::ostream &out, const OptionWords &option)
{
	// A name of two characters is a dash and a letter, so "-s" becomes "-s s"; others lose two
	// dashes, so "--since" becomes "-l since".
	for (const std::string &name : option.names)
		if (name.size() == 2)
			out << " -s " << name.substr(1);
		else
			out << " -l " << name.substr(2);
	// The script's head turns file names off for the command, so a file value has to ask for them
	// with -F. -x means that a value is required and no files are offered, which for free text
	// leaves nothing to suggest.
	switch (option.value) {
	case Value::none:
		break;
	case Value::file:
		out << " -r -F";
		break;
	case Value::choice:
		out << " -x -a " << quoted(offered_choices(option));
		break;
	case Value::any:
		out << " -x";
		break;
	}
	out << " -d " << quoted(option.help) << '\n';
}

void write_command(std::ostream &out, const CommandWords &command)
{
	// This condition starts each line written for the command, so its options and operands are
	// offered only once its name is on the line.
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
	// Operands of other kinds get no line, and the -f in the script's head then keeps file names
	// from being offered for them.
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
	// __loginrec_list cuts the current token after its last comma: "a,b" leaves given as "a,". A
	// choice is skipped when ",a," contains it between commas, and the others are printed with
	// "a," in front, since fish replaces the whole token.
	out << "# fish completion for loginrec, written by "
	       "loginrec-completions "
	       "from the\n# tool's own command line.\n\n"
	       "complete -c loginrec -f\n\n"
	       "# The words of a choice, each with what it means: the "
	       "arguments are\n# word, meaning, word, meaning...\n"
	       "function __loginrec_choices\n"
	       "    for i in (seq 1 2 (count $argv))\n"
	       "        printf '%s\\t%s\\n' $argv[$i] $argv[(math $i + 1)]\n"
	       "    end\n"
	       "end\n\n"
	       "# The same for the next word of a comma-separated list, "
	       "after those given.\n"
	       "function __loginrec_list\n"
	       "    set -l given (string replace -r '[^,]*$' '' -- "
	       "(commandline -ct))\n"
	       "    for i in (seq 1 2 (count $argv))\n"
	       "        string match -q -- \"*,$argv[$i],*\" \",$given\"; or "
	       "printf '%s%s\\t%s\\n' \"$given\" $argv[$i] "
	       "$argv[(math $i + 1)]\n"
	       "    end\n"
	       "end\n\n";
	// fish's helper holds only until a subcommand has been typed, so the tool's own options and
	// the command names stop being offered after that.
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
