// The options whose values are words of a choice, and the registry of
// those words that the completions read.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <set>

#include "cli/option_text.hpp"
#include "cli/options.hpp"

namespace loginrec {
namespace {

// The words each choice option of each command takes, for the
// completions: the same whenever the command line is built.
std::map<std::string, ChoiceWords> &choices_of_options()
{
	// Kept in a function so that it is built on first use, whichever caller comes first. Building
	// a command line again overwrites each entry under its own key rather than adding a second
	// one.
	static std::map<std::string, ChoiceWords> words;
	return words;
}

// The choice options whose value is a comma-separated list of choices.
std::set<std::string> &choice_lists()
{
	static std::set<std::string> lists;
	return lists;
}

// Two commands can each have an option of the same name with other words, so the command's name is
// part of the key: "usage --by". Writers and readers of the registry must both make their keys
// here.
std::string choice_key(const CLI::App &command, const CLI::Option &option)
{
	return command.get_name() + " " + option.get_name();
}

// The indices of the words of a comma list among names, or why not.
std::vector<std::size_t> picked_from(const std::string &shown,
    const std::string &list, const std::vector<std::string> &names,
    std::size_t most)
{
	// Filled in the order of the list, not of names: "week,user" among {"user", "day", "week"}
	// gives {2, 0}.
	std::vector<std::size_t> picked;
	std::string_view rest = list;
	for (;;) {
		std::size_t comma = rest.find(',');
		std::string_view word = rest.substr(0, comma);
		auto at = std::find(names.begin(), names.end(), word);
		// An empty word is refused here too, as long as no name is empty: "user," leaves "" after
		// its comma, and "" alone is one empty word.
		if (at == names.end())
			throw CLI::ValidationError(shown,
			    std::string(word) + " not in {" +
			        joined(names, ",") + "}");
		auto i = static_cast<std::size_t>(at - names.begin());
		if (std::find(picked.begin(), picked.end(), i) != picked.end())
			throw CLI::ValidationError(
			    shown, std::string(word) + " given twice");
		picked.push_back(i);
		// The end is tested only once the last word is kept. Going on instead would add 1 to npos,
		// which wraps to 0, so rest would not shrink and the last word would come round again as a
		// duplicate.
		if (comma == std::string_view::npos)
			break;
		rest.remove_prefix(comma + 1);
	}
	// Counted after the loop, so an unknown or repeated word is reported before a list that is too
	// long.
	if (picked.size() > most)
		throw CLI::ValidationError(shown,
		    list + ": at most " + std::to_string(most) + " of them");
	return picked;
}

} // namespace

// The parser calls back long after this has returned, so the callback holds copies of names and
// set. Whatever set itself refers to must still exist when the command line is parsed.
void add_choice(CLI::App &app, const char *flag, ChoiceWords words,
    const std::function<void(std::size_t)> &set, const char *what)
{
	const std::vector<std::string> &names = words.names;
	CLI::Option *option =
	    app.add_option_function<std::string>(
	           flag,
	           [names, set](const std::string &word) {
		           // The IsMember check has passed the word before the callback runs, so the
		           // search finds it and the index is in range.
		           auto at =
		               std::find(names.begin(), names.end(), word);
		           set(static_cast<std::size_t>(at - names.begin()));
	           },
	           what)
	        ->check(CLI::IsMember(names))
	        ->option_text(joined(names, "|"));
	// Must come last: names refers into words, and moving words away empties it. The callback, the
	// check and the option text have taken their copies by now.
	choices_of_options()[choice_key(app, *option)] = std::move(words);
}

// The callback runs once with all the values, in the order typed, and a word given twice reaches
// add twice. Without allow_extra_args(false) a vector option would go on taking the arguments
// after its first value, so a file following the option would be checked as a word.
void add_repeated_choice(CLI::App &app, const char *flag, ChoiceWords words,
    const std::function<void(std::size_t)> &add, const char *what)
{
	const std::vector<std::string> &names = words.names;
	CLI::Option *option =
	    app.add_option_function<std::vector<std::string>>(
	           flag,
	           [names, add](const std::vector<std::string> &words) {
		           for (const std::string &word : words) {
			           auto at = std::find(
			               names.begin(), names.end(), word);
			           add(static_cast<std::size_t>(
			               at - names.begin()));
		           }
	           },
	           what)
	        ->check(CLI::IsMember(names))
	        ->option_text(joined(names, "|"))
	        ->allow_extra_args(false)
	        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
	choices_of_options()[choice_key(app, *option)] = std::move(words);
}

void add_end_filter(CLI::App &app, EndFilter &filter, const char *what)
{
	// The filter is held by reference, so it must outlive the parse. Each value is appended to
	// what filter.ends already holds.
	add_repeated_choice(
	    app, "--end", choice_words(end_choices),
	    [&filter](
	        std::size_t i) { filter.ends.push_back(end_choices[i].value); },
	    what);
	// The words are in the help's text: the column would not hold them.
	app.get_option("--end")->option_text("END");
}

void add_byte_order(CLI::App &app, recordio::ByteOrder &order, const char *what)
{
	// Without the option on the command line nothing is assigned, and order keeps the value it
	// came with.
	add_choice(app, "--byte-order", byte_orders, order, what);
}

void add_choice_list(CLI::App &app, const char *flag, ChoiceWords words,
    std::size_t most,
    const std::function<void(const std::vector<std::size_t> &)> &set,
    const char *what)
{
	// There is no IsMember check here, as a whole value such as "user,day" is not itself one of
	// the words; picked_from() checks the parts when the callback runs.
	const std::vector<std::string> &names = words.names;
	CLI::Option *option =
	    app.add_option_function<std::string>(
	           flag,
	           [shown = shown_flag(flag), names, most, set](
	               const std::string &list) {
		           set(picked_from(shown, list, names, most));
	           },
	           what)
	        ->option_text("KEY[,KEY]");
	choices_of_options()[choice_key(app, *option)] = std::move(words);
	// The words and the mark that they form a list go under the same key, so that takes_a_list()
	// and value_choices() agree on an option.
	choice_lists().insert(choice_key(app, *option));
}

bool takes_a_list(const CLI::App &command, const CLI::Option &option)
{
	return choice_lists().count(choice_key(command, option)) > 0;
}

std::vector<std::string> value_choices(
    const CLI::App &command, const CLI::Option &option)
{
	// Looked up with find(), since indexing the map would insert an empty entry for each option
	// asked about.
	auto found = choices_of_options().find(choice_key(command, option));
	return found == choices_of_options().end() ? std::vector<std::string>{}
	                                           : found->second.names;
}

std::vector<std::string> value_choice_helps(
    const CLI::App &command, const CLI::Option &option)
{
	// choice_words() fills names and helps in one loop, so a help stands at the index of its word.
	auto found = choices_of_options().find(choice_key(command, option));
	return found == choices_of_options().end() ? std::vector<std::string>{}
	                                           : found->second.helps;
}

} // namespace loginrec
