// File names written into the commands the tool suggests, so that a
// suggestion pasted into sh(1), bash or zsh names the very file,
// whatever its bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loginrec {

// name as one word of a POSIX shell command line, made of printable
// ASCII without a backslash, so that the tool's escaping of what it
// prints leaves it as it is: in single quotes (an apostrophe as '"'"'),
// or, for a name holding any other byte, as the output of an awk
// program that prints its bytes.  A relative name that starts with '-'
// gets "./" before it, so that no command takes it for an option.  A
// name that ends in a newline, which command substitution drops, needs
// a ShellCommand.
std::string shell_word(const std::string &name);

// A command suggested to the user, its text and the file names in it
// each given as they come, and pieced together with others.  Each name
// is a shell_word(), but one that ends in a newline: that is printed by
// awk with a '.' after it into a variable set before the command, and
// named as the variable without the '.':
//     name1="$(LC_ALL=C awk 'BEGIN { printf "%c%c.", 119, 10 }')";
//     head -c 40 < "${name1%.}"
class ShellCommand {
public:
	ShellCommand() = default;
	explicit ShellCommand(std::string_view text) { add(text); }

	// Text as it stands: the command's own words and spaces.
	ShellCommand &add(std::string_view text);
	// A file name, as the word that names it.
	ShellCommand &add_name(const std::string &name);
	// An option's value, as one word, quoted only where a shell needs it.
	ShellCommand &add_argument(const std::string &value);
	// Another command's pieces after these.
	ShellCommand &add(const ShellCommand &more);

	// The command, the variables its names need set before it.
	std::string text() const;

private:
	enum class Kind { text, name, argument };
	struct Piece {
		std::string text;
		Kind kind;
	};
	std::vector<Piece> pieces_;
};

// The name a suggested command gives a file: its own, or FILE for
// standard input ("-"), which has none.
std::string name_for_commands(const std::string &name);

// text as one argument of a command, quoted only where a shell needs it:
// "alice", "'a b'".
std::string shell_argument(const std::string &text);

} // namespace loginrec
