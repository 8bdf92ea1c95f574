#include "shell_word.hpp"

#include <algorithm>

namespace loginrec {
namespace {

bool plain(unsigned char c)
{
	return c >= 0x20 && c <= 0x7e && c != '\\';
}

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

} // namespace

std::string shell_word(const std::string &name)
{
	std::string safe = name.starts_with('-') ? "./" + name : name;
	if (std::all_of(safe.begin(), safe.end(),
	        [](char c) { return plain(static_cast<unsigned char>(c)); }))
		return single_quoted(safe);
	return printed_by_awk(safe);
}

} // namespace loginrec
