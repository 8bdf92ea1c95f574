// loginrec-completions SHELL FILE: writes the completion script of bash,
// zsh or fish for the tool's command line into FILE.  A build step, not
// installed.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <string>

#include "scripts.hpp"
#include "tool.hpp"

int main(int argc, char **argv)
{
	if (argc != 3) {
		std::fprintf(
		    stderr, "usage: loginrec-completions bash|zsh|fish FILE\n");
		return 2;
	}
	const std::string shell = argv[1];
	std::string (*write)(const completions::ToolWords &) = shell == "bash"
	    ? completions::bash_script
	    : shell == "zsh"  ? completions::zsh_script
	    : shell == "fish" ? completions::fish_script
	                      : nullptr;
	if (!write) {
		std::fprintf(
		    stderr, "loginrec-completions: no shell '%s'\n", argv[1]);
		return 2;
	}
	std::string script;
	loginrec::with_command_line([&](CLI::App &app) {
		script = write(completions::tool_words(app));
	});
	std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
	out << script;
	out.close();
	if (!out) {
		std::perror(argv[2]);
		return 1;
	}
	return 0;
}
