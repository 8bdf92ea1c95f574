// A file name written for sh(1) is the same name once sh has read it,
// and is made of bytes the tool's escaping leaves as they are.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "text/escape.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

// What sh prints for printf '%s' WORD.
std::string as_sh_reads(const std::string &word)
{
	int out[2];
	if (pipe(out) != 0)
		return "";
	pid_t pid = fork();
	if (pid == 0) {
		dup2(out[1], 1);
		close(out[0]);
		close(out[1]);
		std::string command = "printf '%s' " + word;
		execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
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

TEST(ShellWord, ReadsBackAsTheNameAndPassesTheEscapingUnchanged)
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
	};
	for (const auto &c : cases) {
		std::string word = shell_word(c.name);
		EXPECT_EQ(escape(word), word) << word;
		EXPECT_EQ(as_sh_reads(word), c.read_back) << word;
	}
}

} // namespace
} // namespace loginrec
