/*
 * Turns names and option values into words a shell reads back as the same bytes. Plain text goes
 * into single quotes and other text through an awk program; shell_argument() also lets harmless
 * text stand bare. A ShellCommand only collects pieces until text() walks them in order, building
 * two strings: the variable settings and the command that uses them. The settings go first in the
 * result, so each variable exists before the command reads it.
 */
#include "text/shell_word.hpp"

#include <algorithm>

#include "text/escape.hpp"

namespace loginrec {
namespace {

std::string single_quoted(const std::string &name)
{
	// An apostrophe closes the quotes, stands in double quotes and opens them again: it's becomes
	// 'it'"'"'s'.
	std::string word = "'";
	for (char c : name)
		word += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
	return word + "'";
}

// "$(LC_ALL=C awk 'BEGIN { printf "%c%c", 97, 27 }')": awk's %c makes
// any byte from its number, and the C locale keeps it one byte; after
// them, what follows.
std::string printed_by_awk(const std::string &name, std::string_view after = "")
{
	std::string format, codes;
	for (char c : name) {
		format += "%c";
		// Through unsigned char the byte 0xff is written as 255, not as -1 where char is signed.
		codes += ", " + std::to_string(static_cast<unsigned char>(c));
	}
	return "\"$(LC_ALL=C awk 'BEGIN { printf \"" + format +
	    std::string(after) + "\"" + codes + " }')\"";
}

// A relative name that starts with '-' would be taken for an option.
std::string as_an_operand(const std::string &name)
{
	return name.starts_with('-') ? "./" + name : name;
}

// Letters, digits and the punctuation no shell gives a meaning.
bool bare(unsigned char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
	    (c >= '0' && c <= '9') ||
	    std::string_view("._-+@%:,/").find(static_cast<char>(c)) !=
	    std::string_view::npos;
}

std::string quoted(const std::string &text)
{
	// Empty text passes this test as well and becomes '', which is still a word.
	if (std::all_of(text.begin(), text.end(), [](char c) {
		    return shown_plain(static_cast<unsigned char>(c));
	    }))
		return single_quoted(text);
	return printed_by_awk(text);
}

} // namespace

std::string name_for_commands(const std::string &name)
{
	return name == "-" ? "FILE" : name;
}

std::string shell_argument(const std::string &text)
{
	// Empty text must not go out bare, or the argument would vanish from the command.
	if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
		    return bare(static_cast<unsigned char>(c));
	    }))
		return text;
	return quoted(text);
}

std::string shell_word(const std::string &name)
{
	return quoted(as_an_operand(name));
}

ShellCommand &ShellCommand::add(std::string_view text)
{
	pieces_.push_back({std::string(text), Kind::text});
	return *this;
}

ShellCommand &ShellCommand::add_name(const std::string &name)
{
	pieces_.push_back({as_an_operand(name), Kind::name});
	return *this;
}

ShellCommand &ShellCommand::add_argument(const std::string &value)
{
	pieces_.push_back({value, Kind::argument});
	return *this;
}

ShellCommand &ShellCommand::add(const ShellCommand &more)
{
	pieces_.insert(pieces_.end(), more.pieces_.begin(), more.pieces_.end());
	return *this;
}

std::string ShellCommand::text() const
{
	std::string set, command;
	// Looked up by text, so a name used twice is printed by awk once and shares its variable.
	std::vector<std::string> in_variables; // name i + 1 holds the i-th
	for (const Piece &p : pieces_) {
		if (p.kind == Kind::text) {
			command += p.text;
			continue;
		}
		if (!p.text.ends_with('\n')) {
			command += p.kind == Kind::name
			    ? quoted(p.text)
			    : shell_argument(p.text);
			continue;
		}
		auto known =
		    std::find(in_variables.begin(), in_variables.end(), p.text);
		// The number is worked out before push_back(), which may leave known dangling.
		std::string variable =
		    "name" + std::to_string(known - in_variables.begin() + 1);
		if (known == in_variables.end()) {
			in_variables.push_back(p.text);
			set +=
			    variable + "=" + printed_by_awk(p.text, ".") + "; ";
		}
		// The %. takes off the one '.' that kept the newlines, and the double quotes keep the
		// value one word.
		command += "\"${" + variable + "%.}\"";
	}
	return set + command;
}

} // namespace loginrec
