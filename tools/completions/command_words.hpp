// The words a shell completes on loginrec's command line: its commands,
// each one's options and what their values are, read from the command
// line the tool itself parses.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace completions {

enum class Value {
	none,   // a flag
	any,    // free text: a time, a count, a field's bytes
	file,   // a file name, or "-"
	choice, // one of the option's choices
};

struct OptionWords {
	std::vector<std::string> names; // "-s", "--since"
	std::string help;
	Value value = Value::none;
	std::vector<std::string> choices;
	std::vector<std::string> choice_helps; // what each choice means
	bool list = false;    // the choices, several joined by commas
	bool repeats = false; // given as often as wanted
};

struct CommandWords {
	std::string name, help;
	std::vector<OptionWords> options;
	std::optional<OptionWords> operands; // named FILE and the like
};

struct ToolWords {
	std::string name;
	std::vector<OptionWords> options; // before the command
	std::vector<CommandWords> commands;
};

ToolWords tool_words(CLI::App &app);

// The words with between after each but the last.
std::string joined(const std::vector<std::string> &words, char between = ' ');
// The names of all the options, separated by spaces.
std::string joined_names(const std::vector<OptionWords> &options);

} // namespace completions
