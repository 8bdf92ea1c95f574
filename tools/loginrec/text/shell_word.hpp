// File names written into the commands the tool suggests, so that a
// suggestion pasted into sh(1) names the very file, whatever its bytes.
#pragma once

#include <string>

namespace loginrec {

// name as one word of a POSIX shell command line, made of printable
// ASCII without a backslash, so that the tool's escaping of what it
// prints leaves it as it is: in single quotes (an apostrophe as '"'"'),
// or, for a name holding any other byte, as the output of an awk
// program that prints its bytes.  A relative name that starts with '-'
// gets "./" before it, so that no command takes it for an option.
std::string shell_word(const std::string &name);

// The name a suggested command gives a file: its own, or FILE for
// standard input ("-"), which has none.
std::string name_for_commands(const std::string &name);

// text as one argument of a command, quoted only where a shell needs it:
// "alice", "'a b'".
std::string shell_argument(const std::string &text);

} // namespace loginrec
