#include "cli/parse_problem.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "text/spelling.hpp"

namespace loginrec {
namespace {

// The options a command knows, as a user writes them.
std::vector<std::string> option_names(const CLI::App &command)
{
	std::vector<std::string> names;
	auto add = [&names](const std::vector<std::string> &some,
	               const char *dashes) {
		std::transform(some.begin(), some.end(),
		    std::back_inserter(names),
		    [dashes](const std::string &n) { return dashes + n; });
	};
	for (const CLI::Option *o : command.get_options()) {
		add(o->get_lnames(), "--");
		add(o->get_snames(), "-");
	}
	return names;
}

std::vector<std::string> long_names(const CLI::App &command)
{
	std::vector<std::string> names;
	for (const CLI::Option *o : command.get_options())
		for (const std::string &n : o->get_lnames())
			// cppcheck-suppress useStlAlgorithm
			names.push_back("--" + n);
	return names;
}

bool is_short_option(std::string_view flag)
{
	return flag.size() == 2 && flag[0] == '-' && flag[1] != '-';
}

// The short options of the connect-time tools, and what they are here.
struct Brought {
	const char *command, *flag, *here;
};
constexpr Brought brought[] = {
    {"usage", "-d", "--by day"},
    {"usage", "-p", "--by user"},
};

// What flag most likely meant among the options of command: a long
// option a few edits away, or what a short option of a kindred tool is
// here.  A short option is never taken for another one letter away.
std::optional<std::string> meant_option(
    const CLI::App &command, std::string_view flag)
{
	if (!is_short_option(flag))
		return closest(flag, long_names(command));
	for (const Brought &b : brought)
		// cppcheck-suppress useStlAlgorithm
		if (command.get_name() == b.command && flag == b.flag)
			return b.here;
	return std::nullopt;
}

std::string unknown_option(const CLI::App &command, std::string_view flag)
{
	std::string message = "unknown option '" + std::string(flag) + "'";
	if (auto meant = meant_option(command, flag))
		message += "; did you mean '" + *meant + "'?";
	return message;
}

// "'--json' is an option of the commands: give it after the command's
// name, as in 'loginrec sessions --json'".
std::string given_too_early(std::string_view flag, const std::string &command)
{
	std::string message = "'" + std::string(flag) +
	    "' is an option of the commands: give it after the command's name";
	if (!command.empty())
		message += ", as in 'loginrec " + command + " " +
		    std::string(flag) + "'";
	return message;
}

bool knows(const CLI::App &command, std::string_view flag)
{
	std::vector<std::string> names = option_names(command);
	return std::find(names.begin(), names.end(), flag) != names.end();
}

// "unknown option '--presnt'; did you mean '--present'?", or the first
// argument no operand was left for: the arguments the parser left over,
// before the command's name or after it.
std::string extras_text(const CLI::App &program, const CLI::App &command)
{
	std::vector<std::string> extras = program.remaining(true);
	auto option = std::find_if(extras.begin(), extras.end(),
	    [](const std::string &w) { return w.size() > 1 && w[0] == '-'; });
	if (option != extras.end()) {
		std::string flag = option->substr(0, option->find('='));
		// Known to the command, so given before its name.
		if (knows(command, flag))
			return given_too_early(flag, command.get_name());
		return unknown_option(command, flag);
	}
	return "unexpected argument '" + (extras.empty() ? "" : extras[0]) +
	    "'";
}

// The option given more often than it takes, as the parser holds it;
// or else the one given without the value it needs: the parser stopped
// at it, at the end of the arguments.
std::string mismatch_text(
    const CLI::App &command, const std::vector<std::string> &args)
{
	for (const CLI::Option *o : command.get_options()) {
		auto given = static_cast<int>(o->results().size());
		if (o->get_expected_max() > 0 &&
		    given > o->get_items_expected_max() &&
		    o->get_multi_option_policy() ==
		        CLI::MultiOptionPolicy::Throw)
			return o->get_name() + " is given more than once";
	}
	std::vector<std::string> names = option_names(command);
	auto named = [&](const std::string &arg) {
		return std::find(names.begin(), names.end(), arg) !=
		    names.end();
	};
	for (std::size_t i = 0; i < args.size(); i++) {
		const CLI::Option *o = named(args[i])
		    ? command.get_option_no_throw(args[i])
		    : nullptr;
		if (o != nullptr && o->get_expected_min() > 0 &&
		    i + 1 == args.size())
			return o->get_name() + " needs a value";
	}
	return "an option is given without its value";
}

// The two options given that exclude each other.
std::string excludes_text(const CLI::App &command)
{
	for (const CLI::Option *o : command.get_options())
		for (const CLI::Option *other : o->get_excludes())
			// cppcheck-suppress useStlAlgorithm
			if (o->count() > 0 && other->count() > 0)
				return o->get_name() +
				    " cannot be given with " +
				    other->get_name();
	return "options are given that exclude each other";
}

} // namespace

std::string early_option_problem(const CLI::App &program, std::string_view flag)
{
	const std::vector<const CLI::App *> commands =
	    program.get_subcommands({});
	if (std::any_of(commands.begin(), commands.end(),
	        [&](const CLI::App *c) { return knows(*c, flag); }))
		return given_too_early(flag, "");
	return unknown_option(program, flag);
}

std::string parse_problem(const CLI::App &program, const CLI::App &command,
    const std::vector<std::string> &args, const CLI::ParseError &e)
{
	if (dynamic_cast<const CLI::ExtrasError *>(&e) != nullptr)
		return extras_text(program, command);
	if (dynamic_cast<const CLI::ArgumentMismatch *>(&e) != nullptr)
		return mismatch_text(command, args);
	if (dynamic_cast<const CLI::ExcludesError *>(&e) != nullptr)
		return excludes_text(command);
	// The tool's own checks, and the parser's others, say it in full.
	return e.what();
}

} // namespace loginrec
