// The whole tool behind main(), so that tests can run it in process.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace loginrec {

// Parses the command line, runs the command and returns the exit status:
// 0 success, 1 a file that cannot be opened, read or written, 2 bad
// content or usage.
int run_tool(int argc, char **argv);

// Builds the command line run_tool() parses, every command with its
// options, and shows it to see; the shell completions are written from
// it.
void with_command_line(const std::function<void(CLI::App &)> &see);

} // namespace loginrec
