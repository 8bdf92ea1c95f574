// The command line: the table of commands, usage errors in one line,
// and the one mapping from an outcome to the exit status.  Each command
// adds its own options, in its own file.
#include "tool.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "base/output.hpp"
#include "cli/command.hpp"
#include "cli/parse_problem.hpp"
#include "commands/check.hpp"
#include "commands/lastlog.hpp"
#include "commands/list.hpp"
#include "commands/make.hpp"
#include "commands/sessions.hpp"
#include "commands/usage.hpp"
#include "text/messages.hpp"
#include "text/spelling.hpp"

namespace {

using loginrec::Command;
using loginrec::Outcome;
using loginrec::Run;

// The one place an outcome becomes the process's exit status.
int exit_status(Outcome outcome)
{
	switch (outcome) {
	case Outcome::ok:
		return 0;
	case Outcome::file_error:
		return 1;
	case Outcome::bad_input:
		return 2;
	}
	return 1;
}

// The tool's commands, in the order the help lists them.
const Command *const commands[] = {&loginrec::list_command,
    &loginrec::sessions_command, &loginrec::usage_command,
    &loginrec::lastlog_command, &loginrec::make_command,
    &loginrec::check_command};

std::vector<std::string> command_names()
{
	std::vector<std::string> names(std::size(commands));
	std::transform(std::begin(commands), std::end(commands), names.begin(),
	    [](const Command *c) { return std::string(c->name); });
	return names;
}

// "list, sessions, make or check"
std::string listed_names()
{
	std::vector<std::string> names = command_names();
	std::string text;
	for (std::size_t i = 0; i < names.size(); i++)
		text += (i == 0                         ? ""
		                : i + 1 == names.size() ? " or "
		                                        : ", ") +
		    names[i];
	return text;
}

// "'lis' is not a loginrec command; did you mean 'list'?"
std::string unknown_command(std::string_view word)
{
	std::string message =
	    "'" + std::string(word) + "' is not a loginrec command";
	std::vector<std::string> names = command_names();
	if (auto meant = loginrec::closest(word, names))
		return message + "; did you mean '" + *meant + "'?";
	std::string all;
	for (const std::string &name : names)
		all += (all.empty() ? " (" : ", ") + name;
	return message + all + ")";
}

// One line that says what is wrong, and where to read more.
Outcome usage_error(
    const CLI::App &app, const CLI::ParseError &e, int argc, char **argv)
{
	std::string sub = app.get_subcommands().empty()
	    ? ""
	    : app.get_subcommands().back()->get_name();
	if (sub.empty() && argc > 1 && argv[1][0] != '-')
		loginrec::complain(unknown_command(argv[1]));
	else if (sub.empty() && argc > 1 && argv[1][1] != '\0')
		loginrec::complain(loginrec::early_option_problem(app,
		    std::string_view(argv[1]).substr(
		        0, std::string_view(argv[1]).find('='))));
	else if (sub.empty())
		loginrec::complain("a command is required: " + listed_names());
	else
		loginrec::complain(sub + ": " +
		    loginrec::parse_problem(app, *app.get_subcommands().back(),
		        std::vector<std::string>(argv + 1, argv + argc), e));
	std::string command = sub.empty() ? "loginrec" : "loginrec " + sub;
	(void)loginrec::write_all(
	    STDERR_FILENO, "Try '" + command + " --help'.\n");
	return Outcome::bad_input;
}

// --help and --version: their text is the output, so a failure to
// write it is a failure of the command.
Outcome print(const std::string &text)
{
	if (loginrec::write_all(STDOUT_FILENO, text))
		return Outcome::ok;
	loginrec::fail_output(errno);
}

const char *const about =
    "List login-record files, pair and sum a login history, check and "
    "make record files.";

// The help's column of option names shows each option's value as its
// text gives it, and an operand that may be repeated as "FILE...", as the
// usage line does; what excludes what is said in the descriptions.
class HelpFormatter : public CLI::Formatter {
public:
	std::string make_option_opts(const CLI::Option *opt) const override
	{
		if (opt->get_positional() && !opt->nonpositional())
			return opt->get_expected_max() >=
			        CLI::detail::expected_max_vector_size
			    ? "..."
			    : "";
		if (!opt->get_option_text().empty())
			return " " + opt->get_option_text();
		if (opt->get_type_size() != 0 && !opt->get_type_name().empty())
			return " " + opt->get_type_name();
		return "";
	}
};

// The whole command line: each command's subcommand and the run that
// uses what its options are given.
struct Added {
	CLI::App *command;
	Run run;
};

std::vector<Added> add_commands(CLI::App &app)
{
	auto help = std::make_shared<HelpFormatter>();
	help->column_width(34); // room for "--byte-order native|big|little"
	app.formatter(help);
	app.require_subcommand(1);
	app.set_version_flag("--version", "loginrec " LOGINREC_VERSION);
	std::vector<Added> added;
	for (const Command *c : commands) {
		CLI::App *command = app.add_subcommand(c->name);
		added.push_back({command, c->add(*command)});
	}
	return added;
}

Outcome run(int argc, char **argv)
{
	CLI::App app{about, "loginrec"};
	std::vector<Added> added = add_commands(app);

	try {
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp &) {
		return print(app.help());
	} catch (const CLI::CallForVersion &e) {
		return print(std::string(e.what()) + "\n");
	} catch (const CLI::ParseError &e) {
		return usage_error(app, e, argc, argv);
	}
	auto chosen = std::find_if(added.begin(), added.end(),
	    [](const Added &a) { return static_cast<bool>(*a.command); });
	// The parse requires a command.
	return chosen == added.end() ? Outcome::bad_input : chosen->run();
}

} // namespace

void loginrec::with_command_line(const std::function<void(CLI::App &)> &see)
{
	CLI::App app{about, "loginrec"};
	(void)add_commands(app);
	see(app);
}

int loginrec::run_tool(int argc, char **argv)
{
	loginrec::hold_closed_standard_descriptors();
	// A write past the file size limit then fails with EFBIG, which is
	// reported, instead of killing the tool mid-file.
	(void)std::signal(SIGXFSZ, SIG_IGN);
	try {
		return exit_status(run(argc, argv));
	} catch (const loginrec::Failure &e) {
		loginrec::complain(e.what());
		return exit_status(e.outcome);
	} catch (const std::exception &e) {
		loginrec::complain(e.what());
	} catch (...) {
		loginrec::complain("unexpected failure");
	}
	return exit_status(Outcome::file_error);
}
