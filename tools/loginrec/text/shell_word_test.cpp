// A file name written for a shell is the same name once sh, bash or zsh
// has read it, and is made of bytes the tool's escaping leaves as they
// are.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "text/escape.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

// What shell prints running command; none where the shell is not
// installed.
std::optional<std::string> as_read_by(
    const std::string &shell, const std::string &command)
{
	if (access(shell.c_str(), X_OK) != 0)
		return std::nullopt;
	int out[2];
	if (pipe(out) != 0)
		return "";
	pid_t pid = fork();
	if (pid == 0) {
		dup2(out[1], 1);
		close(out[0]);
		close(out[1]);
		execl(shell.c_str(), shell.c_str(), "-c", command.c_str(),
		    nullptr);
		_exit(127);
	}
	close(out[1]);
	std::string text;
	char buffer[256];
	for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
		text.append(buffer, static_cast<std::size_t>(n));
	close(out[0]);
	waitpid(pid, nullptr, 0);
	return text;
}

// Each name, given twice in a command and once more after another,
// comes back whole in sh, bash and zsh, the trailing newlines that
// command substitution drops included; and the command passes the
// tool's escaping unchanged.
TEST(ShellWord, ReadsBackAsTheNameInEveryShellAndPassesTheEscapingUnchanged)
{
	const struct {
		std::string name;
		std::string read_back; // what the word names
	} cases[] = {
	    {"wtmp", "wtmp"},
	    {"it's", "it's"},
	    {"a b", "a b"},
	    {"back\\slash", "back\\slash"},
	    {"$(echo no)", "$(echo no)"},
	    {"-n", "./-n"},
	    {"/abs/-n", "/abs/-n"},
	    {"esc\x1b[31m", "esc\x1b[31m"},
	    {"new\nline", "new\nline"},
	    {"\xff\xfe", "\xff\xfe"},
	    {"w\n", "w\n"},
	    {"w\n\n", "w\n\n"},
	    {"\n", "\n"},
	    {"-x\n", "./-x\n"},
	    {"it's\n.", "it's\n."},
	};
	for (const char *shell : {"/bin/sh", "/bin/bash", "/usr/bin/zsh"})
		for (const auto &c : cases) {
			std::string command = ShellCommand("printf '[%s]' ")
			                          .add_name(c.name)
			                          .add(" ")
			                          .add_name(c.name)
			                          .add(" ")
			                          .add_name(c.name + "2\n")
			                          .text();
			EXPECT_EQ(escape(command), command) << command;
			std::optional<std::string> read =
			    as_read_by(shell, command);
			if (!read)
				continue;
			EXPECT_EQ(*read,
			    "[" + c.read_back + "][" + c.read_back + "][" +
			        c.read_back + "2\n]")
			    << shell << ": " << command;
		}
}

} // namespace
} // namespace loginrec
