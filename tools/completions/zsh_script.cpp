// A completion function for zsh's completion system, found on $fpath as
// _loginrec.
#include <algorithm>
#include <sstream>
#include <string>

#include "scripts.hpp"

namespace completions {
namespace {

// Text inside a single-quoted word.
std::string quoted(const std::string &text)
{
	// A single-quoted shell word cannot hold a quote, so each one closes the word, adds an escaped
	// quote and opens it again: don't becomes don'\''t. The outer quotes are left to the caller.
	std::string out;
	for (char c : text)
		if (c == '\'')
			out += "'\\''";
		else
			out += c;
	return out;
}

// A description between _arguments' brackets.
std::string described(const std::string &text)
{
	// Two layers are applied in the reverse of the order they are read: the escapes for _arguments
	// first, then the shell's quoting, which the shell strips before _arguments sees the text.
	// "a:b" becomes "a\:b".
	std::string out;
	for (char c : text) {
		if (c == '[' || c == ']' || c == '\\' || c == ':')
			out += '\\';
		out += c;
	}
	return quoted(out);
}

// ":message:action" for a value: what it is, and how zsh offers it.
std::string action(const OptionWords &option, const std::string &what)
{
	std::ostringstream out;
	out << ':' << what << ':';
	// A flag returns an empty string and drops the message already put in out. For free text the
	// action is a single space, which tells _arguments that a value is due but that there is
	// nothing to suggest.
	switch (option.value) {
	case Value::none:
		return "";
	case Value::file:
		out << "_files";
		break;
	case Value::choice:
		out << '(' << joined(option.choices) << ')';
		break;
	case Value::any:
		out << ' ';
		break;
	}
	return out.str();
}

// "-s" takes its value in the same word or the next, as "--since=" does.
std::string spelled(const std::string &name, Value value)
{
	if (value == Value::none)
		return name;
	// Two characters mean a short name: "-s" becomes "-s+" and "--since" becomes "--since=".
	return name + (name.size() == 2 ? "+" : "=");
}

// "byte order" for --byte-order.
std::string what_of(const OptionWords &option)
{
	// option_words adds long names after short ones, so the last is a long one if there is any.
	// names must not be empty.
	std::string name = option.names.back();
	std::string what = name.substr(name.find_first_not_of('-'));
	std::replace(what.begin(), what.end(), '-', ' ');
	return what;
}

// One of _arguments' specifications.  Options that exclude one another
// are the names of one option, unless it repeats; before the command,
// an option ends the line.
std::string option_spec(const OptionWords &option, bool ends_line = false)
{
	// Names -s and --since with a free-text value give '(-s --since)'{-s+,--since=}'[help]:since:
	// '. The exclusion list takes the plain names and the braces the spelled ones.
	std::vector<std::string> spellings(option.names.size());
	std::transform(option.names.begin(), option.names.end(),
	    spellings.begin(), [&](const std::string &name) {
		    return spelled(name, option.value);
	    });
	std::ostringstream out;
	// "(- :)" shuts out the other options and the arguments. It is tested first, so it also wins
	// for an option that repeats.
	if (ends_line)
		out << "'(- :)'";
	else if (option.repeats)
		out << "'*'";
	else if (option.names.size() > 1)
		out << "'(" << joined(option.names) << ")'";
	// The braces stay outside the quotes so that zsh expands them into one specification per name.
	// A single name is quoted instead and joins the quoted text that follows into one word.
	if (option.names.size() > 1)
		out << '{' << joined(spellings, ',') << '}';
	else
		out << '\'' << spellings[0] << '\'';
	out << "'[" << described(option.help) << ']'
	    << quoted(action(option, what_of(option))) << '\'';
	return out.str();
}

std::string operand_spec(const OptionWords &operands)
{
	std::ostringstream out;
	// A repeating file operand gives '*:file:_files', which serves any number of arguments;
	// otherwise "1" limits it to the first.
	out << '\'' << (operands.repeats ? "*" : "1")
	    << quoted(action(operands, "file")) << '\'';
	return out.str();
}

void write_specs(std::ostream &out, const std::vector<std::string> &specs)
{
	// Each line but the last ends in a backslash, because the specifications are arguments of one
	// _arguments call.
	for (std::size_t i = 0; i < specs.size(); i++)
		out << (i ? " \\\n" : "") << "\t\t" << specs[i];
	out << '\n';
}

void write_command(std::ostream &out, const CommandWords &command)
{
	std::vector<std::string> specs(command.options.size());
	std::transform(command.options.begin(), command.options.end(),
	    specs.begin(),
	    [](const OptionWords &option) { return option_spec(option); });
	if (command.operands)
		specs.push_back(operand_spec(*command.operands));
	// -s lets single-letter options be stacked in one word, and -S stops offering options after
	// "--".
	out << "_loginrec_" << command.name << "() {\n\t_arguments -s -S \\\n";
	write_specs(out, specs);
	out << "}\n\n";
}

} // namespace

std::string zsh_script(const ToolWords &tool)
{
	std::ostringstream out;
	out << "#compdef " << tool.name << R"(
# zsh completion for loginrec, written by loginrec-completions from the
# tool's own command line.

)";
	for (const CommandWords &command : tool.commands)
		write_command(out, command);
	out << "_loginrec() {\n\tlocal -a commands=(\n";
	for (const CommandWords &command : tool.commands)
		out << "\t\t'" << command.name << ':' << quoted(command.help)
		    << "'\n";
	// -C lets _arguments change curcontext, so the function works on a local copy; the "->"
	// actions report back through state.
	out << "\t)\n\tlocal curcontext=$curcontext state line\n"
	       "\t_arguments -C \\\n";
	std::vector<std::string> specs(tool.options.size());
	std::transform(tool.options.begin(), tool.options.end(), specs.begin(),
	    [](const OptionWords &option) {
		    return option_spec(option, true);
	    });
	specs.push_back("'1:command:->command'");
	// The double colon narrows $words to the arguments from the command on, so $words[1] in the
	// case below is the command's name.
	specs.push_back("'*::argument:->argument'");
	write_specs(out, specs);
	out << R"(	case $state in
	command) _describe -t commands 'loginrec command' commands ;;
	argument)
		curcontext=${curcontext%:*:*}:loginrec-$words[1]:
		case $words[1] in
)";
	for (const CommandWords &command : tool.commands)
		out << "\t\t" << command.name << ") _loginrec_" << command.name
		    << " ;;\n";
	// The file is itself loaded as _loginrec, so the first call only defines the functions; this
	// last line makes that call complete something too.
	out << "\t\tesac ;;\n\tesac\n}\n\n_loginrec \"$@\"\n";
	return out.str();
}

} // namespace completions
