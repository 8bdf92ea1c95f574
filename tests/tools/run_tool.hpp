// Runs the loginrec binary as a user would and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace test {

struct ToolResult {
	int status = -1; // exit status, or -1 when it did not exit normally
	std::string out;
	std::string err;
};

// Runs the tool with args, feeding it stdin_bytes, in directory dir.
// Run as root with unprivileged set, the tool runs as the user nobody.
ToolResult run_tool(const std::vector<std::string> &args,
    const std::string &stdin_bytes, const std::string &dir,
    bool unprivileged = false);

std::string read_file(const std::string &path);

} // namespace test
