// The completion scripts of bash, zsh and fish for the tool's words.
#pragma once

#include <string>

#include "command_words.hpp"

namespace completions {

std::string bash_script(const ToolWords &tool);
std::string zsh_script(const ToolWords &tool);
std::string fish_script(const ToolWords &tool);

} // namespace completions
