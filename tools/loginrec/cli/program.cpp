#include "cli/program.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/failure.hpp"
#include "base/file.hpp"
#include "cli/parse_problem.hpp"
#include "text/messages.hpp"
#include "text/spelling.hpp"

namespace loginrec {
namespace {

std::vector<std::string> command_names(const Program &program)
{
	std::vector<std::string> names(program.commands.size());
	std::transform(program.commands.begin(), program.commands.end(),
	    names.begin(),
	    [](const Command *c) { return std::string(c->name); });
	return names;
}

// "list, sessions, make or check"
std::string listed_names(const Program &program)
{
	std::vector<std::string> names = command_names(program);
	std::string text;
	for (std::size_t i = 0; i < names.size(); i++)
		text.append(i == 0                  ? ""
		            : i + 1 == names.size() ? " or "
		                                    : ", ")
		    .append(names[i]);
	return text;
}

// "'lis' is not a loginrec command; did you mean 'list'?"
std::string unknown_command(const Program &program, std::string_view word)
{
	std::string message =
	    "'" + std::string(word) + "' is not a " + program.name + " command";
	std::vector<std::string> names = command_names(program);
	if (auto meant = closest(word, names))
		return message + "; did you mean '" + *meant + "'?";
	std::string all;
	for (const std::string &name : names)
		all.append(all.empty() ? " (" : ", ").append(name);
	return message + all + ")";
}

// One line that says what is wrong, and where to read more.
Outcome usage_error(const Program &program, const CLI::App &app,
    const CLI::ParseError &e, int argc, char **argv)
{
	std::string sub = app.get_subcommands().empty()
	    ? ""
	    : app.get_subcommands().back()->get_name();
	if (sub.empty() && argc > 1 && argv[1][0] != '-')
		complain(unknown_command(program, argv[1]));
	else if (sub.empty() && argc > 1 && argv[1][1] != '\0')
		complain(early_option_problem(app,
		    std::string_view(argv[1]).substr(
		        0, std::string_view(argv[1]).find('='))));
	else if (sub.empty())
		complain("a command is required: " + listed_names(program));
	else
		complain(sub + ": " +
		    parse_problem(app, *app.get_subcommands().back(),
		        std::vector<std::string>(argv + 1, argv + argc), e));
	std::string command =
	    sub.empty() ? program.name : program.name + (" " + sub);
	(void)write_all(STDERR_FILENO, "Try '" + command + " --help'.\n");
	return Outcome::bad_input;
}

// --help and --version: their text is the output, so a failure to
// write it is a failure of the command.
Outcome print(const std::string &text)
{
	if (write_all(STDOUT_FILENO, text))
		return Outcome::ok;
	fail_output(errno);
}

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

// Each command's subcommand and the run that uses what its options are
// given.
struct Added {
	CLI::App *command;
	Run run;
};

std::vector<Added> add_commands(const Program &program, CLI::App &app)
{
	auto help = std::make_shared<HelpFormatter>();
	help->column_width(34); // room for "--byte-order native|big|little"
	app.formatter(help);
	app.require_subcommand(1);
	app.set_version_flag("--version", program.version);
	std::vector<Added> added;
	for (const Command *c : program.commands) {
		CLI::App *command = app.add_subcommand(c->name);
		added.push_back({command, c->add(*command)});
	}
	return added;
}

} // namespace

Outcome run_program(const Program &program, int argc, char **argv)
{
	CLI::App app{program.about, program.name};
	std::vector<Added> added = add_commands(program, app);

	try {
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp &) {
		return print(app.help());
	} catch (const CLI::CallForVersion &e) {
		return print(std::string(e.what()) + "\n");
	} catch (const CLI::ParseError &e) {
		return usage_error(program, app, e, argc, argv);
	}
	auto chosen = std::find_if(added.begin(), added.end(),
	    [](const Added &a) { return static_cast<bool>(*a.command); });
	// The parse requires a command.
	return chosen == added.end() ? Outcome::bad_input : chosen->run();
}

void with_program(
    const Program &program, const std::function<void(CLI::App &)> &see)
{
	CLI::App app{program.about, program.name};
	(void)add_commands(program, app);
	see(app);
}

} // namespace loginrec
