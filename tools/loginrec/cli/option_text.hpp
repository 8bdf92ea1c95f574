// What the command-line wing's files share of the options' text, and
// of the choices' registry.
#pragma once

#include <string>
#include <vector>

#include "cli/options.hpp"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace loginrec {

// How messages name an option given as "-s,--since": by its long name.
std::string shown_flag(const char *flag);
// The words with between them: "user|day".
std::string joined(const std::vector<std::string> &words, const char *between);

} // namespace loginrec
