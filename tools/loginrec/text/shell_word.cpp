#include "text/shell_word.hpp"

#include <algorithm>
#include <string_view>

#include "text/escape.hpp"

namespace loginrec {
namespace {

std::string single_quoted(const std::string &name)
{
	std::string word = "'";
	for (char c : name)
		word += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
	return word + "'";
}

// "$(LC_ALL=C awk 'BEGIN { printf "%c%c", 97, 27 }')": awk's %c makes
// any byte from its number, and the C locale keeps it one byte.
std::string printed_by_awk(const std::string &name)
{
	std::string format, codes;
	for (char c : name) {
		format += "%c";
		codes += ", " + std::to_string(static_cast<unsigned char>(c));
	}
	return "\"$(LC_ALL=C awk 'BEGIN { printf \"" + format + "\"" + codes +
	    " }')\"";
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
	if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
		    return bare(static_cast<unsigned char>(c));
	    }))
		return text;
	return quoted(text);
}

std::string shell_word(const std::string &name)
{
	return quoted(name.starts_with('-') ? "./" + name : name);
}

} // namespace loginrec
