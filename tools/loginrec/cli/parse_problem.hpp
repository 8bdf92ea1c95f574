// What the command-line parser found wrong, said in the tool's words
// rather than the parser's: an unknown option with the closest known
// one, an option given twice or without its value, an argument too many.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class ParseError;
} // namespace CLI

namespace loginrec {

// The problem e reports in command, as one phrase, told from e's kind
// and what the parser holds of the command line, never from the
// parser's words.
// args are the command line's arguments, after the program's name.
std::string parse_problem(const CLI::App &program, const CLI::App &command,
    const std::vector<std::string> &args, const CLI::ParseError &e);

// What is wrong with flag, given before any command's name: an option of
// the commands given too early, or one the program does not know.
std::string early_option_problem(
    const CLI::App &program, std::string_view flag);

} // namespace loginrec
