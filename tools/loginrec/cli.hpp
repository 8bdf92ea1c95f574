// The whole tool behind main(), so that tests can run it in process.
#pragma once

namespace loginrec {

// Parses the command line, runs the command and returns the exit status:
// 0 success, 1 a file that cannot be opened, read or written, 2 bad
// content or usage.
int run_tool(int argc, char **argv);

} // namespace loginrec
