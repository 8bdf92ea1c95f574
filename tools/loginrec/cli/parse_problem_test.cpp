// What the command-line parser found wrong, in the tool's words: told
// from the kind of CLI11's error and what the parser holds, for the
// tool's own command line.
#include <CLI/CLI.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cli/parse_problem.hpp"
#include "labelled.hpp"
#include "tool.hpp"

namespace loginrec {
namespace {

// The problem of parsing args (after the program's name), as the tool
// words it for the command named; "" when they parse.
std::string problem_of(std::vector<std::string> args)
{
	std::string said;
	with_command_line([&](CLI::App &app) {
		std::vector<std::string> reversed(args.rbegin(), args.rend());
		try {
			app.parse(reversed);
		} catch (const CLI::ParseError &e) {
			if (app.get_subcommands().empty())
				said = e.what();
			else
				said = parse_problem(app,
				    *app.get_subcommands().back(), args, e);
		}
	});
	return said;
}

struct ProblemCase : test::Labelled {
	std::vector<std::string> args;
	const char *problem;
};

class ParseProblem : public testing::TestWithParam<ProblemCase> {};

TEST_P(ParseProblem, IsSaidInTheToolsWords)
{
	EXPECT_EQ(problem_of(GetParam().args), GetParam().problem);
}

const ProblemCase problem_cases[] = {
    {{"given_twice"}, {"sessions", "--since", "now", "--since", "now"},
        "--since is given more than once"},
    {{"without_its_value"}, {"list", "--byte-order"},
        "--byte-order needs a value"},
    {{"options_that_exclude_each_other"},
        {"sessions", "--system", "--no-system"},
        "--no-system cannot be given with --system"},
    {{"misspelt"}, {"sessions", "--presnt", "now"},
        "unknown option '--presnt'; did you mean '--present'?"},
    {{"far_from_any"}, {"list", "--frobnicate"},
        "unknown option '--frobnicate'"},
    {{"a_short_option_is_not_taken_for_another"}, {"list", "-x"},
        "unknown option '-x'"},
    {{"days_as_connect_time_tools_ask"}, {"usage", "-d"},
        "unknown option '-d'; did you mean '--by day'?"},
    {{"an_operand_too_many"}, {"check", "a", "b"}, "unexpected argument 'b'"},
    {{"an_option_of_the_command_before_it"}, {"--json", "sessions"},
        "'--json' is an option of the commands: give it after the command's "
        "name, as in 'loginrec sessions --json'"},
    {{"parses"}, {"sessions", "--since", "now"}, ""},
};

INSTANTIATE_TEST_SUITE_P(
    Words, ParseProblem, testing::ValuesIn(problem_cases), test::by_label);

} // namespace
} // namespace loginrec
