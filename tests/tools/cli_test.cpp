// The command line: usage errors, --version, and messages that echo
// what the user typed or fed in only escaped.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "rules/session.hpp"
#include "rules/totals.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

// Runs the loginrec program with chosen arguments, input and environment, and compares its exit
// status, output and error text with what is expected. Refused command lines sit in a table that
// one parameterised test walks through; the other tests write a small file first, so that the run
// gets as far as the behaviour under test. Some tests hold two sources against each other instead
// of using fixed strings: the text of --help, the manual page at LOGINREC_PAGE, and the choice
// tables in the rules headers. The TZ variable of the test process is the one piece of state
// changed outside the test's directory, and the test that sets it clears it again.
class Cli : public ToolTest {};

// A type of its own, because INSTANTIATE_TEST_SUITE_P ties its table to a fixture by name: the
// cases below run only for CliFailure.
class CliFailure : public ToolFailureTest {};

TEST_P(CliFailure, IsAUsageErrorInOneLineAndAPointerToTheHelp)
{
	// Compares the run with what the case tells; the lines after it add what holds for the whole
	// table, whatever the message.
	expect_fails_as_told();
	// The same arguments are run again to get the error text in hand for the two checks on its
	// shape.
	ToolResult r = run(GetParam().args);
	// Two newlines mean one line of message and one line of pointer. A message that wrapped, or a
	// parser that printed its whole usage, would give more.
	EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
	// The leading newline in the pattern makes the pointer start a line, so it can't be part of
	// the message's own line.
	EXPECT_NE(r.err.find("\nTry 'loginrec"), std::string::npos) << r.err;
}

// The label becomes the test's name, so it must be unique here and made of letters, digits and
// underscores. Expected texts are mostly fragments; one that runs on to "Try" also fixes how its
// line ends. Several values lie just past a limit: 18446744073709551616 is 2 to the 64th, one more
// than 64 bits hold; "ninechars" has 9 bytes against 8; "seventeen-bytes.x" has 17 against 16; /33
// follows the last IPv4 prefix length, 32. Of the bounds within one second, .9 is later than .284,
// so comparing whole seconds would miss the inversion.
INSTANTIATE_TEST_SUITE_P(UsageErrors, CliFailure,
    testing::Values(ToolFailure{{"misspelt_command"}, {"lis", "good"}, "", 2,
                        "loginrec: 'lis' is not a loginrec command; did you "
                        "mean 'list'?\nTry 'loginrec --help'.\n"},
        ToolFailure{{"unknown_command"}, {"frobnicate"}, "", 2,
            "'frobnicate' is not a loginrec command (list, sessions, usage, "
            "lastlog, make, check)"},
        ToolFailure{{"list_an_empty_name"}, {"list", ""}, "", 2,
            "an empty name names no file"},
        ToolFailure{{"check_an_empty_name"}, {"check", ""}, "", 2,
            "an empty name names no file"},
        ToolFailure{{"make_from_an_empty_name"}, {"make", "-o", "out", ""}, "",
            2, "an empty name names no file"},
        ToolFailure{{"make_to_an_empty_name"}, {"make", "-o", ""}, "", 2,
            "an empty name names no file"},
        ToolFailure{{"no_subcommand"}, {}, "", 2,
            "a command is required: list, sessions, usage, lastlog, make or "
            "check\nTry 'loginrec --help'.\n"},
        ToolFailure{{"option_before_any_command"}, {"--colour"}, "", 2,
            "loginrec: unknown option '--colour'\nTry 'loginrec --help'.\n"},
        ToolFailure{{"misspelt_option_of_the_program"}, {"--versoin"}, "", 2,
            "loginrec: unknown option '--versoin'; did you mean "
            "'--version'?\nTry 'loginrec --help'.\n"},
        ToolFailure{{"option_of_a_command_before_it"},
            {"--json", "sessions", "good"}, "", 2,
            "loginrec: sessions: '--json' is an option of the commands: "
            "give it after the command's name, as in 'loginrec sessions "
            "--json'\n"},
        ToolFailure{{"option_of_the_commands_without_one"}, {"--json"}, "", 2,
            "loginrec: '--json' is an option of the commands: give it "
            "after the command's name\n"},
        ToolFailure{{"nearest_command"}, {"mage"}, "", 2,
            "'mage' is not a loginrec command; did you mean 'make'?"},
        ToolFailure{{"short_option_is_not_taken_for_help"},
            {"list", "-x", "good"}, "", 2,
            "loginrec: list: unknown option '-x'\nTry"},
        ToolFailure{{"days_as_connect_time_tools_ask"}, {"usage", "-d", "good"},
            "", 2, "usage: unknown option '-d'; did you mean '--by day'?\n"},
        ToolFailure{{"users_as_connect_time_tools_ask"},
            {"usage", "-p", "good"}, "", 2,
            "usage: unknown option '-p'; did you mean '--by user'?\n"},
        ToolFailure{{"inverted_window_of_list"},
            {"list", "--since", "@5", "--until", "@4", "good"}, "", 2,
            "list: --since @5 (1970-01-01T00:00:05Z) is after --until @4 "
            "(1970-01-01T00:00:04Z)\n"},
        // Two bounds within one second are compared as typed.
        ToolFailure{{"inverted_window_within_a_second"},
            {"list", "--since", "2023-09-06T12:49:27.9Z", "--until",
                "2023-09-06T12:49:27.284Z", "good"},
            "", 2,
            "list: --since 2023-09-06T12:49:27.9Z is after --until "
            "2023-09-06T12:49:27.284Z\n"},
        ToolFailure{{"inverted_window_of_sessions"},
            {"sessions", "-s", "tomorrow", "-t", "today", "good"}, "", 2,
            "sessions: --since tomorrow ("},
        ToolFailure{{"inverted_window_of_usage"},
            {"usage", "--local", "--since", "2026-12-22", "--until",
                "2026-12-21", "good"},
            "", 2, "usage: --since 2026-12-22 (2026-12-22T00:00:00"},
        ToolFailure{{"a_key_part_given_twice"},
            {"usage", "--by", "user,user", "good"}, "", 2,
            "usage: --by: user given twice\n"},
        ToolFailure{{"three_key_parts"},
            {"usage", "--by", "user,day,host", "good"}, "", 2,
            "usage: --by: user,day,host: at most 2 of them\n"},
        ToolFailure{{"an_unknown_key_part"},
            {"usage", "--by", "user,year", "good"}, "", 2,
            "usage: --by: year not in "
            "{user,day,week,month,line,host,hour,machine}\n"},
        ToolFailure{{"zeros_without_a_period"}, {"usage", "--zeros", "good"},
            "", 2,
            "usage: --zeros: needs one of day, week, month or hour in --by, "
            "and only one\n"},
        ToolFailure{{"zeros_with_two_periods"},
            {"usage", "--zeros", "--by", "week,day", "good"}, "", 2,
            "usage: --zeros: needs one of day, week, month or hour in --by"},
        ToolFailure{{"hour_with_a_period"},
            {"usage", "--by", "day,hour", "good"}, "", 2,
            "usage: --by: hour goes with user, line or host, not with day, "
            "week or month\n"},
        ToolFailure{{"unknown_option"}, {"list", "--colour", "good"}, "", 2,
            "list: unknown option '--colour'\nTry 'loginrec list --help'.\n"},
        ToolFailure{{"bad_byte_order"},
            {"list", "--byte-order", "middle", "good"}, "", 2, "middle"},
        ToolFailure{{"check_without_file"}, {"check"}, "", 2,
            "check: FILE is required\nTry 'loginrec check --help'.\n"},
        ToolFailure{{"bad_since"},
            {"list", "--since", "2026-02-30T00:00:00Z", "good"}, "", 2,
            "--since: 2026-02-30T00:00:00Z: 2026 has no 30 February\n"},
        ToolFailure{{"bad_name_escape"}, {"list", "--name", "a\\x4", "good"},
            "", 2, "malformed hex escape"},
        ToolFailure{{"count_negative"}, {"sessions", "-n", "-1", "good"}, "", 2,
            "--limit: -1: not a count"},
        ToolFailure{{"misspelt_option"},
            {"sessions", "--presnt", "now", "good"}, "", 2,
            "sessions: unknown option '--presnt'; did you mean "
            "'--present'?\n"},
        ToolFailure{{"unknown_option_far_from_any"},
            {"list", "--frobnicate", "good"}, "", 2,
            "list: unknown option '--frobnicate'\n"},
        ToolFailure{{"option_given_twice"},
            {"sessions", "--since", "now", "--since", "now", "good"}, "", 2,
            "sessions: --since is given more than once\n"},
        ToolFailure{{"option_without_its_value"},
            {"list", "good", "--byte-order"}, "", 2,
            "list: --byte-order needs a value\n"},
        ToolFailure{{"one_operand_too_many"}, {"check", "good", "good"}, "", 2,
            "check: unexpected argument 'good'\n"},
        ToolFailure{{"count_empty"}, {"sessions", "-n", "", "good"}, "", 2,
            ": not a count"},
        ToolFailure{{"count_past_64_bits"},
            {"sessions", "-n", "18446744073709551616", "good"}, "", 2,
            "18446744073709551616: not a count"},
        ToolFailure{{"count_with_a_suffix"}, {"sessions", "-n", "5x", "good"},
            "", 2, "5x: not a count"},
        ToolFailure{{"count_with_a_sign"}, {"sessions", "-n", "+5", "good"}, "",
            2, "+5: not a count"},
        ToolFailure{{"name_filter_too_long"},
            {"list", "--name", "ninechars", "good"}, "", 2,
            "longer than 8 bytes"},
        ToolFailure{{"excluded_line_too_long"},
            {"sessions", "--not-line", "ninechars", "good"}, "", 2,
            "sessions: --not-line: ninechars: longer than 8 bytes\n"},
        ToolFailure{{"host_too_long_to_be_one"},
            {"list", "--host", "seventeen-bytes.x", "good"}, "", 2,
            "--host: seventeen-bytes.x: longer than 16 bytes"},
        ToolFailure{{"prefix_longer_than_its_address"},
            {"usage", "--host", "10.0.0.0/33", "good"}, "", 2,
            "usage: --host: 10.0.0.0/33: a prefix of IPv4 needs a length "
            "from 0 to 32 after its slash\n"},
        ToolFailure{{"prefix_without_its_length"},
            {"sessions", "--not-host", "2001:db8::/", "good"}, "", 2,
            "2001:db8::/: a prefix of IPv6 needs a length from 0 to 128"},
        ToolFailure{{"end_not_a_way_to_end"},
            {"sessions", "--end", "closed", "good"}, "", 2, "closed"}),
    by_label);

TEST_F(Cli, DiagnosticsShowHostileBytesOnlyEscaped)
{
	// The cases that name f need it to exist, so that what fails is the option's value and not a
	// missing file.
	write("f", three_records);
	const struct {
		std::vector<std::string> args;
		std::string input;
		const char *shown; // expected within stderr
	} cases[] = {
	    {{"list", "no\x1b]0;such\x07"}, "",
	        "no\\x1b]0;such\\x07: no such file"},
	    {{"list", "--byte-order",
	         "\x9b"
	         "31m",
	         "f"},
	        "", "\\x9b31m"},
	    {{"list", "--since", "\x1b[2J", "f"}, "", "\\x1b[2J"},
	    {{"make", "-o", "out"}, "{\"name\":\"\x9b\"}\n",
	        "<stdin>:1:10: bad JSON"},
	    {{"make", "-o", "out"}, "{\"\\u001b[31m\":1,\"\xc2\x9b\":2}\n",
	        "unknown key \"\\x1b[31m\""},
	    {{"make", "-o", "out", "in\x1b"}, "", "in\\x1b: no such file"},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args, c.input);
		// Only failure matters here; the exact status is left to other tests.
		EXPECT_NE(r.status, 0);
		// The two checks need each other: this one refuses raw control bytes, and the next refuses
		// a message that merely dropped the text instead of showing it escaped.
		EXPECT_TRUE(only_safe_bytes(r.err)) << r.err;
		EXPECT_NE(r.err.find(c.shown), std::string::npos)
		    << c.shown << " in " << r.err;
	}
}

// Each option's and operand's line of --help holds its description, and
// shows its value as the option text gives it, without the parser's own
// notes ("Excludes:", "TEXT", "REQUIRED").
TEST_F(Cli, HelpShowsEachOptionOnOneLine)
{
	for (const char *command :
	    {"list", "sessions", "usage", "make", "check"}) {
		ToolResult r = run({command, "--help"});
		EXPECT_EQ(r.status, 0) << command;
		std::istringstream lines(r.out);
		for (std::string line; std::getline(lines, line);) {
			// Options and operands are indented by two spaces; headings, the usage line and blank
			// lines are not, and are passed over.
			if (!line.starts_with("  "))
				continue;
			// A third space would be the start of a description carried over to a line of its own.
			EXPECT_FALSE(line.starts_with("   "))
			    << command << ": " << line;
			// A line of 34 bytes or fewer is taken to hold a name with no description after it.
			EXPECT_GT(line.size(), 34u) << command << ": " << line;
			for (const char *note :
			    {"Excludes", "TEXT ...", "REQUIRED"}) {
				EXPECT_EQ(line.find(note), std::string::npos)
				    << command << ": " << line;
			}
		}
		// The std::string makes this a comparison of text; two const char pointers would be
		// compared by address. check and make are left out, as check takes a single file: a second
		// one is an unexpected argument.
		if (std::string(command) != "check" &&
		    std::string(command) != "make") {
			EXPECT_NE(
			    r.out.find("\n  FILE...   "), std::string::npos)
			    << r.out;
		}
	}
}

// The synopsis of loginrec(1) names every option each command's --help
// shows, by its short or its long name.
// The words of --by and --end, each written once beside its enum, are
// each named in the page.
TEST(Page, NamesEveryWordOfEachChoice)
{
	// If the page can't be opened the text stays empty, no word is found, and the test fails
	// rather than passing on nothing.
	std::ifstream page(LOGINREC_PAGE);
	std::stringstream text;
	text << page.rdbuf();
	const std::string all = text.str();
	// Finds the word marked up with Cm, either as a macro that opens a line or as one called
	// within a line. The character required after it keeps a short word from being found in a
	// longer one: "line" must not be satisfied by ".Cm lines".
	auto named = [&all](const char *word) {
		for (const char *after : {"\n", " ", ","})
			if (all.find(std::string(".Cm ") + word + after) !=
			        std::string::npos ||
			    all.find(std::string(" Cm ") + word + after) !=
			        std::string::npos)
				return true;
		return false;
	};
	// Going through the program's own tables means that a word added there fails this test until
	// the page names it.
	for (const auto &c : loginrec::total_key_choices)
		EXPECT_TRUE(named(c.name)) << "--by " << c.name;
	for (const auto &c : loginrec::end_choices)
		EXPECT_TRUE(named(c.name)) << "--end " << c.name;
}

// Takes the commands from the program's help, finds the part of the synopsis that belongs to each,
// and looks there for the options that the command's own help shows. An option passes if any of
// its spellings is there.
TEST_F(Cli, TheSynopsisNamesEveryOption)
{
	std::ifstream page(LOGINREC_PAGE);
	std::stringstream text;
	text << page.rdbuf();
	std::string all = text.str();
	// Cut to the synopsis, so that an option described further down the page does not count as
	// named in it.
	std::string synopsis = all.substr(all.find(".Sh SYNOPSIS"),
	    all.find(".Sh DESCRIPTION") - all.find(".Sh SYNOPSIS"));
	// Every command the help lists.
	std::vector<std::string> commands;
	std::istringstream help(run({"--help"}).out);
	// Indented lines before the "Subcommands:" heading may be operands, so what was gathered is
	// thrown away when the heading comes. In "  list   ..." the name starts at 2 and the next
	// space is at 6, which gives 4 characters.
	for (std::string line; std::getline(help, line);)
		if (line == "Subcommands:")
			commands.clear();
		else if (line.starts_with("  ") && line[2] != '-')
			commands.push_back(
			    line.substr(2, line.find(' ', 2) - 2));
	// Guards the loops below: if the help changed its layout and no command was recognised, they
	// would have nothing to check and the test would pass.
	ASSERT_GE(commands.size(), 6u);
	for (const std::string &command : commands) {
		// The newline ends the name, so a command can't be found in a longer word that begins with
		// it.
		std::size_t from = synopsis.find(".Cm " + command + "\n");
		ASSERT_NE(from, std::string::npos) << command;
		// The block runs to the next line that opens with .Nm, which starts another command's
		// form. For the last one find returns npos, and substr then stops at the end of the
		// synopsis.
		std::string block =
		    synopsis.substr(from, synopsis.find("\n.Nm", from) - from);
		std::istringstream lines(run({command, "--help"}).out);
		for (std::string line; std::getline(lines, line);) {
			if (!line.starts_with("  -") ||
			    line.find("--help") != std::string::npos)
				continue;
			// The names as the help joins them, such as "-s,--since", without the value and the
			// description.
			std::string names =
			    line.substr(2, line.find(' ', 2) - 2);
			bool named = false;
			// Splits the names at commas. With "-s,--since", the first flag ends at 2 and gives
			// "Fl s"; the second starts at 3, finds no comma, ends at the size, 10, and gives "Fl
			// Fl since"; at is then 11 and the loop ends. In mdoc each Fl prints one dash.
			for (std::size_t at = 0; at < names.size();) {
				std::size_t end =
				    std::min(names.find(',', at), names.size());
				std::string flag = names.substr(at, end - at);
				std::string mdoc = flag.starts_with("--")
				    ? "Fl Fl " + flag.substr(2)
				    : "Fl " + flag.substr(1);
				// A space or newline must follow, or "Fl s" would be found at the start of "Fl
				// since".
				named |= block.find(mdoc + " ") !=
				        std::string::npos ||
				    block.find(mdoc + "\n") !=
				        std::string::npos;
				at = end + 1;
			}
			EXPECT_TRUE(named) << command << ": " << names;
		}
	}
}

// A TZ the system has no zone for means UTC to the C library, silently:
// --local says so, once.  One that names a file is judged before the
// library opens it: a FIFO, which it would wait on for ever, a device,
// a directory or a file that is no zone file is said once, and UTC is
// used.  A zone file is read as the file judged.
TEST_F(Cli, LocalSaysWhenTzNamesNoZone)
{
	write("f", three_records);
	// Asserted, because without the FIFO its case would only test a name that doesn't exist.
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	// A real zone file outside the system's zone directory. It needs the zone database to be
	// installed; copy_file throws if the source is missing.
	std::filesystem::copy_file(
	    "/usr/share/zoneinfo/Europe/Berlin", path("berlin"));
	const std::string fifo = ":" + path("fifo");
	const std::string berlin = ":" + path("berlin");
	// The zones in "as" are rules written out in full, so they need no zone file and can serve as
	// the reference. CET-1CEST,M3.5.0,M10.5.0/3 is one hour east of UTC, the sign counting
	// westward, with summer time from the last Sunday of March to the last Sunday of October.
	const struct {
		std::string tz;
		const char *names; // what it is said to name, if anything
		const char *as;    // the zone the times are shown in
	} cases[] = {
	    {"Europe/Berln", "no time zone here", "UTC0"},
	    {":Nowhere/At_all", "no time zone here", "UTC0"},
	    {fifo, "a FIFO, not a time zone", "UTC0"},
	    {":/dev/null", "a character device, not a time zone", "UTC0"},
	    {"Europe", "a directory, not a time zone", "UTC0"},
	    {"America/", "a directory, not a time zone", "UTC0"},
	    {":/etc/passwd", "a file that holds no time zone", "UTC0"},
	    {"Europe/Berlin", "", "CET-1CEST,M3.5.0,M10.5.0/3"},
	    {berlin, "", "CET-1CEST,M3.5.0,M10.5.0/3"},
	    {"CET-1CEST,M3.5.0,M10.5.0/3", "", "CET-1CEST,M3.5.0,M10.5.0/3"},
	    {"UTC", "", "UTC0"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.tz);
		// The variable is set in the test's own process, from which the tool inherits it. This
		// first run, under the written-out rule, gives the output to compare with.
		setenv("TZ", c.as, 1);
		const std::vector<std::string> args = {
		    "list", "--local", "--since", "2025-12-22 17:00", "f"};
		ToolResult expected = run(args);
		setenv("TZ", c.tz.c_str(), 1);
		ToolResult r = run(args);
		// Run while TZ still has the case's value: without --local, a bad zone must not be
		// mentioned at all.
		ToolResult utc = run({"list", "f"});
		// Cleared before the checks, so the value doesn't leak into tests that run later in this
		// process.
		unsetenv("TZ");
		// Stays empty where the zone is good, which makes the check below demand silence. For
		// "Europe/Berln" it becomes "loginrec: TZ=Europe/Berln names no time zone here; times are
		// UTC".
		std::string said;
		if (*c.names != '\0') {
			said = "loginrec: TZ=";
			said += c.tz;
			said += " names ";
			said += c.names;
			said += "; times are UTC\n";
		}
		// An unusable TZ is a warning and not a failure: the listing still comes out, in UTC.
		EXPECT_EQ(r.status, 0);
		// Compared whole, so a warning given twice fails as well as a missing one.
		EXPECT_EQ(r.err, said);
		EXPECT_EQ(r.out, expected.out);
		EXPECT_EQ(utc.err, "");
	}
}

// A time option's refusal is one short line that names the value and
// where the forms are.
TEST_F(Cli, ABadTimeIsOneShortLine)
{
	write("f", three_records);
	ToolResult r = run({"sessions", "--since", "soon", "f"});
	EXPECT_EQ(r.status, 2);
	// The whole of stderr is compared, since a fragment would not show that nothing else is
	// printed.
	EXPECT_EQ(r.err,
	    "loginrec: sessions: --since: soon: not a time: see TIMES in "
	    "loginrec(1)\nTry 'loginrec sessions --help'.\n");
	ToolResult help = run({"sessions", "--help"});
	EXPECT_NE(help.out.find("TIMES in loginrec(1)"), std::string::npos);

	// Twenty characters of valid time and space, then 100000 of x: far too long to echo, yet below
	// the 128 KiB that Linux allows for one argument. The message must cut the value to 40
	// characters, which are the first 20, 17 of x and three dots, and cut the unexpected rest
	// likewise.
	std::string pasted = "2026-12-22 16:09:17 " + std::string(100000, 'x');
	ToolResult long_text = run({"sessions", "--until", pasted, "f"});
	EXPECT_EQ(long_text.status, 2);
	EXPECT_EQ(long_text.err,
	    "loginrec: sessions: --until: 2026-12-22 16:09:17 "
	    "xxxxxxxxxxxxxxxxx...: unexpected "
	    "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' after the time\nTry "
	    "'loginrec sessions --help'.\n");
}

// The words of an mdoc line: a quoted argument is one word.
std::vector<std::string> mdoc_words(const std::string &line)
{
	// Traced on Li "a b" , the words are Li, then a b without its quotes, then the comma. A quote
	// that is never closed takes the rest of the line.
	std::vector<std::string> words;
	for (std::size_t at = 0; at < line.size();) {
		if (line[at] == ' ') {
			at++;
			continue;
		}
		bool quoted = line[at] == '"';
		// The search starts one past the word's first character, so that an opening quote is not
		// taken for the closing one.
		std::size_t end = line.find(quoted ? '"' : ' ', at + 1);
		end = std::min(end, line.size());
		// quoted counts as 1 or 0: it skips the opening quote and shortens the length to match.
		words.push_back(line.substr(at + quoted, end - at - quoted));
		at = end + 1;
	}
	return words;
}

// Every example of a form in TIMES is read as a time by each option
// that takes one.
TEST_F(Cli, EveryExampleOfTheTimesPageIsATime)
{
	std::ifstream page(LOGINREC_PAGE);
	std::stringstream text;
	text << page.rdbuf();
	std::string all = text.str();
	// Only the first list of the section is read, up to its .El.
	std::size_t from = all.find(".Sh TIMES");
	std::istringstream times(
	    all.substr(from, all.find(".El", from) - from));
	write("f", three_records);
	std::vector<std::string> examples;
	for (std::string line; std::getline(times, line);) {
		if (!line.starts_with(".It Li "))
			continue;
		// Dropping the first four characters removes ".It " and leaves Li as the first word. The
		// Li macros and the commas between examples are then skipped, and what remains are the
		// examples.
		for (const std::string &word : mdoc_words(line.substr(4)))
			if (word != "Li" && word != ",")
				examples.push_back(word);
	}
	// Keeps the test from passing on few or no examples if the page's markup changes and the lines
	// are no longer recognised.
	ASSERT_GE(examples.size(), 25u);
	// The options are given one at a time, so no example can be refused for forming an inverted
	// window with another.
	for (const std::string &example : examples)
		for (const char *option : {"--since", "--until"}) {
			ToolResult r = run({"list", option, example, "f"});
			EXPECT_EQ(r.status, 0)
			    << option << " " << example << ": " << r.err;
		}
}

TEST_F(Cli, VersionIsTheProjectsVersion)
{
	ToolResult r = run({"--version"});
	EXPECT_EQ(r.status, 0);
	// LOGINREC_VERSION is a string literal joined to its neighbours when compiled, and the
	// comparison is of the whole output, so nothing may be printed besides this line.
	EXPECT_EQ(r.out, "loginrec " LOGINREC_VERSION "\n");
}

} // namespace
} // namespace test
