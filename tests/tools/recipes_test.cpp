// The recipes of loginrec(1) that rewrite a file, run by sh as the page
// prints them: on a good file they do what they say; on a file the tool
// refuses they fail, and every file is left as it was, none made.  And
// the README's first steps print what it shows.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "foreign_records.hpp"
#include "labelled.hpp"
#include "recordio/record_files.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

// text with every from in it written as to.
std::string replaced(
    std::string_view text, std::string_view from, std::string_view to)
{
	std::string out;
	for (std::size_t i = 0; i < text.size();)
		if (text.substr(i).starts_with(from)) {
			out.append(to);
			i += from.size();
		} else {
			out.push_back(text[i++]);
		}
	return out;
}

// The literal block that follows the paragraph starting with heading,
// its mdoc escapes for the backslash undone, the system's utmp and wtmp
// replaced by files of the test's own.
std::string recipe(const std::string &heading)
{
	std::ifstream page(LOGINREC_PAGE);
	std::stringstream text;
	text << page.rdbuf();
	std::string all = text.str();
	std::size_t at = all.find("\n" + heading);
	std::size_t from = all.find(".Bd -literal", at);
	from = all.find('\n', from) + 1;
	std::size_t to = all.find("\n.Ed", from);
	if (at == std::string::npos || to == std::string::npos)
		return "";
	std::string_view block(all.data() + from, to - from + 1);
	return replaced(
	    replaced(replaced(block, "\\e", "\\"), "/var/run/utmp", "utmp"),
	    "/var/log/wtmp", "history.wtmp");
}

// The tool as sh runs it, "$@" its arguments.
std::string tool_command()
{
	std::string command;
	for (const std::string &word :
	    std::vector<std::string>{LOGINREC_LAUNCHER LOGINREC_BIN})
		command += "'" + word + "' ";
	return command + "\"$@\"";
}

// Runs script with sh in dir, with loginrec on the path, as wrapper
// runs the tool; its status.
int run_recipe(const std::string &dir, const std::string &script,
    const std::string &wrapper = "exec " + tool_command() + "\n")
{
	recordio::write_file(dir + "/bin/loginrec", "#!/bin/sh\n" + wrapper);
	chmod((dir + "/bin/loginrec").c_str(), 0755);
	pid_t pid = fork();
	if (pid == 0) {
		std::string path = dir + "/bin:" + getenv("PATH");
		if (chdir(dir.c_str()) == 0 &&
		    setenv("PATH", path.c_str(), 1) == 0)
			execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct RecipeCase : Labelled {
	const char *heading;
	const char *input;  // the file the recipe reads
	const char *output; // the file it writes
	bool needs_jq;
	// What the output should hold once the recipe ran on a good input.
	std::vector<Record> good, made;
	recordio::ByteOrder good_order;
};

class Recipe : public ToolTest,
               public testing::WithParamInterface<RecipeCase> {};

TEST_P(Recipe, DoesWhatItSaysOrFailsChangingNothing)
{
	const RecipeCase &c = GetParam();
	std::string script = recipe(c.heading);
	ASSERT_FALSE(script.empty()) << "no recipe after " << c.heading;
	std::filesystem::create_directory(path("bin"));
	if (c.needs_jq && run_recipe(dir(), "command -v jq >/dev/null") != 0) {
		GTEST_SKIP() << "the recipe needs jq";
	}

	write_bytes(c.input, records_bytes(c.good, c.good_order));
	EXPECT_EQ(run_recipe(dir(), script), 0) << script;
	EXPECT_EQ(read_file(path(c.output)), records_bytes(c.made)) << script;

	for (const char *name : {"old.jsonl", "utmp.jsonl", "fixed.jsonl"})
		std::filesystem::remove(path(name));
	std::filesystem::remove(path(c.output));
	std::string foreign = foreign_bytes(five_foreign_records);
	write_bytes(c.input, foreign);
	EXPECT_NE(run_recipe(dir(), script), 0) << script;
	EXPECT_EQ(read_file(path(c.input)), foreign);
	if (std::string(c.input) != c.output) {
		EXPECT_FALSE(std::filesystem::exists(path(c.output)));
	}
}

INSTANTIATE_TEST_SUITE_P(Page, Recipe,
    testing::Values(
        RecipeCase{{"copy_from_a_big_endian_host"},
            "Copy a record file from a big-endian host", "old.utmp", "new.utmp",
            false,
            {{"tty1", "alice", "", 1797955757}, {"pts/0", "bob", "h", 9}},
            {{"tty1", "alice", "", 1797955757}, {"pts/0", "bob", "h", 9}},
            recordio::ByteOrder::big},
        RecipeCase{{"correct_a_record"}, "Correct a record", "utmp", "utmp",
            true, {{"pts/3", "dave", "h", 5}, {"pts/4", "erin", "", 6}},
            {{"pts/3", "", "h", 5}, {"pts/4", "erin", "", 6}},
            recordio::ByteOrder::native}),
    by_label);

// The cookbook of loginrec(1), each recipe run by sh as printed on the
// sample: who is on (sample.utmp) and its week of history
// (history.wtmp) stand for the system's files, and the time the sample
// was written for "now", so that the answer does not move with the
// clock.  What a user sees, standard error included, is the golden
// file's.
struct CookbookCase : Labelled {
	const char *heading;
	const char *golden;
	// Programs the recipe runs besides the shell's own and the tool.
	std::vector<const char *> needs = {};
};

class Cookbook : public ToolTest,
                 public testing::WithParamInterface<CookbookCase> {};

TEST_P(Cookbook, RecipePrintsItsAnswerOnTheSample)
{
	const CookbookCase &c = GetParam();
	std::string script = recipe(c.heading);
	ASSERT_FALSE(script.empty()) << "no recipe after " << c.heading;
	script = replaced(script, " now", " 2026-12-24T00:00:00Z");
	// Ninety days of a host are nine of the sample's, back from its now.
	script = replaced(script, " 90d", " 2026-12-15T00:00:00Z");
	std::filesystem::create_directory(path("bin"));
	for (const char *program : c.needs)
		if (run_recipe(dir(),
		        std::string("command -v ") + program + " >/dev/null") !=
		    0)
			GTEST_SKIP() << "the recipe needs " << program;
	std::filesystem::copy_file(LOGINREC_HISTORY, path("history.wtmp"));
	std::filesystem::copy_file(LOGINREC_SAMPLE, path("sample.utmp"));
	write_bytes("broken.utmp", records_bytes(three_records).substr(0, 81));
	// The rotated file before the sample's week, compressed.
	write("history.wtmp.1",
	    {{"tty1", "zoe", "", 1797000000}, {"tty1", "", "", 1797003600},
	        {"~", "shutdown", "", 1797010000}});
	ASSERT_EQ(run_recipe(dir(), "gzip history.wtmp.1"), 0);
	// The fleet's histories gathered one directory per machine: web1's
	// is the sample's week, web2's the same week and the rotation before
	// it, db1's one session of zoe's.
	for (const char *machine : {"logs/web1", "logs/web2", "logs/db1"})
		std::filesystem::create_directories(path(machine));
	std::filesystem::copy_file(LOGINREC_HISTORY, path("logs/web1/wtmp"));
	std::filesystem::copy_file(LOGINREC_HISTORY, path("logs/web2/wtmp"));
	std::filesystem::copy_file(
	    path("history.wtmp.1.gz"), path("logs/web2/wtmp.1.gz"));
	write("logs/db1/wtmp",
	    {{"tty1", "zoe", "", 1797600000}, {"tty1", "", "", 1797603600}});
	// Every machine of the fleet is this one, reached without a network.
	recordio::write_file(
	    path("bin/ssh"), "#!/bin/sh\nshift\nexec sh -c \"$*\"\n");
	chmod(path("bin/ssh").c_str(), 0755);
	// The system's files stand in the sample's, unless the recipe reads
	// standard input.
	const std::string on_the_sample =
	    "case $1 in\n"
	    "list) set -- \"$@\" sample.utmp ;;\n"
	    "sessions|usage|lastlog)\n"
	    "\tcase \" $* \" in *\" - \"*|*wtmp*) ;; "
	    "*) set -- \"$@\" history.wtmp ;; esac ;;\n"
	    "esac\n"
	    "exec " +
	    tool_command() + "\n";
	run_recipe(dir(), "{\n" + script + "} > out 2>&1", on_the_sample);
	EXPECT_EQ(read_file(path("out")),
	    read_file(std::string(GOLDEN_DIR "/cookbook/") + c.golden))
	    << script;
}

INSTANTIATE_TEST_SUITE_P(Page, Cookbook,
    testing::Values(
        CookbookCase{{"who_is_on"}, "Who is on now", "who-is-on.txt"},
        CookbookCase{{"who_was_on"}, "Who was on at nine", "who-was-on.txt"},
        CookbookCase{{"one_users_week"}, "Everything one user did",
            "one-users-week.txt"},
        CookbookCase{{"this_month"}, "How much each user was on this month",
            "this-month.txt"},
        CookbookCase{
            {"one_host"}, "How long the logins from one host", "one-host.txt"},
        CookbookCase{{"up_time"}, "How long the system was up", "up-time.txt"},
        CookbookCase{{"around_a_crash"}, "What happened around a crash",
            "around-a-crash.txt"},
        CookbookCase{{"cut_short"}, "The sessions a crash or a shutdown",
            "cut-short.txt"},
        CookbookCase{{"office_network"},
            "Each user's time from the office network", "office-network.txt"},
        CookbookCase{{"dormant_accounts"},
            "The accounts not used for ninety days", "dormant-accounts.txt"},
        CookbookCase{{"hours_per_user"}, "Hours spent per user",
            "hours-per-user.txt", {"sqlite3"}},
        CookbookCase{{"keep_the_whole_records"}, "Keep the whole records",
            "keep-the-whole-records.txt"},
        CookbookCase{{"time_per_user_and_day"}, "Each user's time per day",
            "time-per-user-and-day.txt"},
        CookbookCase{{"busiest_weeks"}, "The busiest weeks of the year",
            "busiest-weeks.txt"},
        CookbookCase{{"month_as_csv"}, "This month's report for a spreadsheet",
            "month-as-csv.txt"},
        CookbookCase{{"history_by_ssh"}, "The history of another machine",
            "history-by-ssh.txt"},
        CookbookCase{{"compressed_rotation"},
            "The sessions of a rotated history", "compressed-rotation.txt"},
        CookbookCase{{"fleet_in_sqlite"}, "The busiest users of a fleet",
            "fleet-in-sqlite.txt", {"sqlite3"}},
        CookbookCase{{"fleet_per_machine_and_user"},
            "The fleet's hours per machine and user",
            "fleet-per-machine-and-user.txt"},
        CookbookCase{{"fleet_of_some_machines"},
            "The same for the machines whose names begin with web",
            "fleet-of-some-machines.txt"}),
    by_label);

// The README's Quick start: the block of commands that runs the tool on
// the sample history, and the output shown after it.
struct QuickStart {
	std::string commands, output;
};

QuickStart quick_start()
{
	std::ifstream readme(LOGINREC_README);
	std::stringstream text;
	text << readme.rdbuf();
	std::string all = text.str();
	std::size_t from = all.find("```sh\ncd build/sample\n");
	if (from == std::string::npos)
		return {};
	from = all.find('\n', all.find('\n', from) + 1) + 1;
	std::size_t to = all.find("```\n", from);
	std::size_t out_from = all.find("```\n", to + 4) + 4;
	std::size_t out_to = all.find("```\n", out_from);
	if (to == std::string::npos || out_to == std::string::npos)
		return {};
	return {replaced(all.substr(from, to - from), "tools/loginrec/loginrec",
	            "loginrec"),
	    all.substr(out_from, out_to - out_from)};
}

TEST_F(ToolTest, QuickStartPrintsWhatTheReadmeShows)
{
	QuickStart q = quick_start();
	ASSERT_FALSE(q.commands.empty()) << "no commands in " LOGINREC_README;
	std::filesystem::create_directories(path("bin"));
	std::filesystem::create_directories(path("data"));
	std::filesystem::copy_file(LOGINREC_HISTORY, path("data/history.wtmp"));
	ASSERT_EQ(run_recipe(dir(), "{\n" + q.commands + "} > out 2>&1"), 0)
	    << q.commands;
	EXPECT_EQ(read_file(path("out")), q.output);
}

} // namespace
} // namespace test
