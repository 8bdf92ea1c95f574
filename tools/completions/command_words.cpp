/*
 * Turns a CLI11 command line into plain lists of words that the script writers can print without
 * knowing CLI11. tool_words walks the top-level app and its subcommands, add_options separates
 * named options from operands, and option_words fills one entry, with value_of deciding what kind
 * of value it takes. The two joining functions flatten such lists into text for the scripts.
 */
#include "command_words.hpp"

#include <CLI/CLI.hpp>

#include "cli/options.hpp"

namespace completions {
namespace {

Value value_of(CLI::Option &option, const std::vector<std::string> &choices)
{
	// The order decides: an option that takes no value is a flag whatever else is known of it, and
	// one that names a file stays a file even if it has choices.
	if (option.get_expected_max() == 0)
		return Value::none;
	if (loginrec::names_a_file(option))
		return Value::file;
	if (!choices.empty())
		return Value::choice;
	return Value::any;
}

OptionWords option_words(const CLI::App &command, CLI::Option &option)
{
	OptionWords words;
	for (const std::string &s : option.get_snames())
		words.names.push_back("-" + s);
	for (const std::string &l : option.get_lnames())
		words.names.push_back("--" + l);
	words.help = option.get_description();
	words.choices = loginrec::value_choices(command, option);
	// value_of reads the choices, so they must be filled in first.
	words.value = value_of(option, words.choices);
	words.choice_helps = loginrec::value_choice_helps(command, option);
	words.list = loginrec::takes_a_list(command, option);
	words.repeats = option.get_items_expected_max() > 1 ||
	    option.get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
	return words;
}

void add_options(CLI::App &app, std::vector<OptionWords> &options,
    std::optional<OptionWords> *operands)
{
	for (CLI::Option *option : app.get_options()) {
		// A null operands, as for the top-level app, drops positionals. With several positionals
		// the last one replaces those before it.
		if (option->nonpositional())
			options.push_back(option_words(app, *option));
		else if (operands)
			*operands = option_words(app, *option);
	}
}

} // namespace

ToolWords tool_words(CLI::App &app)
{
	ToolWords tool;
	tool.name = app.get_name();
	add_options(app, tool.options, nullptr);
	// The empty filter asks for every subcommand; without an argument CLI11 would give only those
	// parsed.
	for (CLI::App *sub : app.get_subcommands({})) {
		CommandWords command;
		command.name = sub->get_name();
		command.help = sub->get_description();
		add_options(*sub, command.options, &command.operands);
		tool.commands.push_back(command);
	}
	return tool;
}

std::string joined(const std::vector<std::string> &words, char between)
{
	std::string text;
	for (const std::string &w : words) {
		// "-s" and "--since" with '|' give "-s|--since"; an empty list gives an empty string.
		if (!text.empty())
			text += between;
		text += w;
	}
	return text;
}

std::string joined_names(const std::vector<OptionWords> &options)
{
	std::vector<std::string> names;
	for (const OptionWords &option : options)
		names.insert(
		    names.end(), option.names.begin(), option.names.end());
	return joined(names);
}

} // namespace completions
