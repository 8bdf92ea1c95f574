// The shell completions as the shells run them: bash through its
// completion function, fish through `complete -C`, zsh loaded by its
// completion system.  Each runs in the test's directory, where the
// files it may offer lie; a shell that is not installed is skipped.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "labelled.hpp"
#include "rules/totals.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

const std::string scripts = LOGINREC_COMPLETIONS;

// A home of the shell's own in dir, hidden from the files it offers:
// what a shell writes of its own (fish its variables, zsh its dump)
// stays in the test's directory.
bool home_in(const std::string &dir)
{
	const std::string home = dir + "/.home";
	const std::pair<const char *, std::string> places[] = {{"HOME", home},
	    {"XDG_CONFIG_HOME", home + "/.config"},
	    {"XDG_DATA_HOME", home + "/.local/share"},
	    {"XDG_CACHE_HOME", home + "/.cache"},
	    {"XDG_STATE_HOME", home + "/.local/state"},
	    {"XDG_RUNTIME_DIR", home + "/.run"}};
	if (mkdir(home.c_str(), 0700) != 0 && errno != EEXIST)
		return false;
	for (const auto &[name, place] : places)
		if (setenv(name, place.c_str(), 1) != 0)
			return false;
	return mkdir((home + "/.run").c_str(), 0700) == 0 || errno == EEXIST;
}

// Runs argv in dir with no terminal and no input; what it printed.
ToolResult run_shell(std::vector<std::string> argv, const std::string &dir)
{
	std::string out = dir + "/.shell-out", err = dir + "/.shell-err";
	pid_t pid = fork();
	if (pid == 0) {
		if (chdir(dir.c_str()) == 0 && home_in(dir) &&
		    redirect(STDIN_FILENO, "/dev/null", O_RDONLY) &&
		    redirect(
		        STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC) &&
		    redirect(STDERR_FILENO, err, O_WRONLY | O_CREAT | O_TRUNC))
			execv(argv[0].c_str(), argv_of(argv).data());
		_exit(127);
	}
	return wait_for_tool(pid, out, err);
}

std::string installed(const std::string &shell)
{
	for (const char *dir : {"/bin/", "/usr/bin/"})
		if (access((dir + shell).c_str(), X_OK) == 0)
			return dir + shell;
	return "";
}

// The lines of text, each up to a tab (fish adds the description).
std::set<std::string> words_of(const std::string &text)
{
	std::set<std::string> words;
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);)
		words.insert(line.substr(0, line.find('\t')));
	return words;
}

// The words bash makes of line: split at each space, and "=" one of its
// own, the current word when the cursor follows it.
std::vector<std::string> bash_words(const std::string &line)
{
	std::vector<std::string> words(1);
	for (char c : line) {
		if (c == ' ') {
			words.emplace_back();
		} else if (c == '=') {
			if (!words.back().empty())
				words.emplace_back();
			words.back() = "=";
			words.emplace_back();
		} else {
			words.back() += c;
		}
	}
	if (words.size() > 1 && words.back().empty() &&
	    words[words.size() - 2] == "=")
		words.pop_back();
	return words;
}

// What bash's completion function offers for line, the cursor at its
// end, once the script has made it the function that completes loginrec.
std::set<std::string> bash_offers(
    const std::string &line, const std::string &dir)
{
	std::vector<std::string> argv = {installed("bash"), "--norc",
	    "--noprofile", "-c",
	    R"(source "$1"; shift
[[ $(complete -p loginrec) == "complete -F _loginrec loginrec" ]] || exit 3
COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_loginrec loginrec "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}")",
	    "bash", scripts + "/bash/loginrec"};
	std::vector<std::string> words = bash_words(line);
	argv.insert(argv.end(), words.begin(), words.end());
	ToolResult r = run_shell(argv, dir);
	EXPECT_EQ(r.status, 0) << line << ": " << r.err;
	EXPECT_EQ(r.err, "") << line;
	std::set<std::string> offered = words_of(r.out);
	offered.erase("");
	return offered;
}

std::set<std::string> fish_offers(
    const std::string &line, const std::string &dir)
{
	ToolResult r = run_shell({installed("fish"), "--no-config", "-c",
	                             "source $argv[1]; complete -C $argv[2]",
	                             scripts + "/fish/loginrec.fish", line},
	    dir);
	EXPECT_EQ(r.status, 0) << line << ": " << r.err;
	EXPECT_EQ(r.err, "") << line;
	return words_of(r.out);
}

struct CompletionCase : Labelled {
	std::string line;                 // typed, the cursor at its end
	std::vector<std::string> offered; // all of them offered
	std::vector<std::string> not_offered;
};

class Completion : public ToolTest,
                   public testing::WithParamInterface<CompletionCase> {
protected:
	void SetUp() override
	{
		ToolTest::SetUp();
		write_bytes("history.wtmp", "");
		write_bytes("sample.utmp", "");
	}

	void expect_offers(const std::set<std::string> &offered)
	{
		const CompletionCase &c = GetParam();
		for (const std::string &word : c.offered)
			EXPECT_TRUE(offered.count(word))
			    << "'" << c.line << "' does not offer " << word;
		for (const std::string &word : c.not_offered)
			EXPECT_FALSE(offered.count(word))
			    << "'" << c.line << "' offers " << word;
	}
};

TEST_P(Completion, Bash)
{
	if (installed("bash").empty())
		GTEST_SKIP() << "bash is not installed";
	expect_offers(bash_offers(GetParam().line, dir()));
}

TEST_P(Completion, Fish)
{
	if (installed("fish").empty())
		GTEST_SKIP() << "fish is not installed";
	expect_offers(fish_offers(GetParam().line, dir()));
}

INSTANTIATE_TEST_SUITE_P(Lines, Completion,
    testing::Values(CompletionCase{{"command"}, "loginrec s", {"sessions"},
                        {"list", "usage", "sample.utmp"}},
        CompletionCase{{"every_command"}, "loginrec ",
            {"list", "sessions", "usage", "make", "check"}, {"history.wtmp"}},
        CompletionCase{
            {"option_before_command"}, "loginrec --v", {"--version"}, {}},
        CompletionCase{{"option_of_the_command"}, "loginrec sessions --pr",
            {"--present"}, {"--reverse"}},
        CompletionCase{{"options_of_that_command_only"}, "loginrec list --",
            {"--json", "--all", "--since", "--host", "--byte-order"},
            {"--present", "--by", "--version"}},
        CompletionCase{{"byte_orders"}, "loginrec sessions --byte-order ",
            {"native", "big", "little"}, {"history.wtmp"}},
        CompletionCase{{"by_keys"}, "loginrec usage --by ",
            {"user", "day", "line", "host"}, {"history.wtmp"}},
        CompletionCase{
            {"by_key_begun"}, "loginrec usage --by d", {"day"}, {"user"}},
        // The second part of a two-part key, after the comma.
        CompletionCase{{"second_by_key"}, "loginrec usage --by user,",
            {"user,day", "user,week", "user,host"}, {"user,user", "day"}},
        CompletionCase{{"second_by_key_begun"}, "loginrec usage --by day,h",
            {"day,host", "day,hour"}, {"day,user", "host"}},
        CompletionCase{{"file_operand"}, "loginrec sessions h",
            {"history.wtmp"}, {"sample.utmp"}},
        CompletionCase{{"file_operand_after_options"},
            "loginrec list --json --byte-order big s", {"sample.utmp"}, {}},
        CompletionCase{
            {"file_option"}, "loginrec make -o s", {"sample.utmp"}, {}},
        CompletionCase{{"time_value_is_no_file"}, "loginrec sessions --since ",
            {}, {"history.wtmp", "sample.utmp", "--json"}},
        CompletionCase{{"text_value_is_no_file"}, "loginrec list --name ", {},
            {"history.wtmp", "--json"}}),
    by_label);

// fish shows each word of a choice with what that word means, the same
// after the comma of a two-part key.
TEST_F(ToolTest, FishDescribesEachWordOfAChoice)
{
	if (installed("fish").empty())
		GTEST_SKIP() << "fish is not installed";
	const struct {
		const char *line;
		const char *offered; // a line of complete -C's output
	} cases[] = {
	    {"loginrec usage --by ", "week\tPer ISO week, Monday first\n"},
	    {"loginrec usage --by user,", "user,host\tPer remote host\n"},
	    {"loginrec sessions --end ",
	        "gone\tIts line taken by a later login\n"},
	    {"loginrec list --byte-order ",
	        "native\tThis machine's byte order\n"},
	};
	for (const auto &c : cases) {
		ToolResult r =
		    run_shell({installed("fish"), "--no-config", "-c",
		                  "source $argv[1]; complete -C $argv[2]",
		                  scripts + "/fish/loginrec.fish", c.line},
		        dir());
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_NE(r.out.find(c.offered), std::string::npos)
		    << c.line << " offers:\n"
		    << r.out;
	}
}

// Every option each command's --help shows is offered after "--".
TEST_F(ToolTest, CompletionsOfferEveryOptionTheHelpShows)
{
	bool bash = !installed("bash").empty(),
	     fish = !installed("fish").empty();
	if (!bash && !fish)
		GTEST_SKIP() << "neither bash nor fish is installed";
	for (const char *command :
	    {"list", "sessions", "usage", "make", "check"}) {
		ToolResult help = run({command, "--help"});
		ASSERT_EQ(help.status, 0);
		// "  -s,--since TIME   ...": the names before the first space.
		std::set<std::string> shown;
		std::istringstream lines(help.out);
		for (std::string line; std::getline(lines, line);) {
			std::istringstream names(line);
			std::string name;
			names >> name;
			if (!name.starts_with("-"))
				continue;
			std::istringstream each(name);
			while (std::getline(each, name, ','))
				if (name.starts_with("--"))
					shown.insert(name);
		}
		ASSERT_TRUE(shown.count("--help")) << help.out;
		std::string line = std::string("loginrec ") + command + " --";
		std::set<std::string> offered =
		    bash ? bash_offers(line, dir()) : fish_offers(line, dir());
		for (const std::string &option : shown)
			EXPECT_TRUE(offered.count(option))
			    << line << " does not offer " << option;
	}
}

TEST_F(ToolTest, BashCompletesAValueAfterTheEqualsSign)
{
	if (installed("bash").empty())
		GTEST_SKIP() << "bash is not installed";
	EXPECT_EQ(bash_offers("loginrec list --byte-order=b", dir()),
	    std::set<std::string>{"big"});
	std::set<std::string> keys;
	for (const auto &c : loginrec::total_key_choices)
		keys.insert(c.name);
	EXPECT_EQ(bash_offers("loginrec usage --by=", dir()), keys);
}

TEST_F(ToolTest, ZshLoadsTheCompletion)
{
	if (installed("zsh").empty())
		GTEST_SKIP() << "zsh is not installed";
	ToolResult r = run_shell({installed("zsh"), "-f", "-c",
	                             R"(fpath=("$1" $fpath)
autoload -Uz compinit && compinit -u -D &&
[[ $_comps[loginrec] == _loginrec ]] && autoload +X _loginrec)",
	                             "zsh", scripts + "/zsh"},
	    dir());
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace test
