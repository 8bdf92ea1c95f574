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
		message += ", as in 'loginrec " + command + " " + std::string(flag) + "'";
	return message;
}

bool knows(const CLI::App &command, std::string_view flag)
{
	std::vector<std::string> names = option_names(command);
	return std::find(names.begin(), names.end(), flag) != names.end();
}

// "unknown option '--presnt'; did you mean '--present'?", or the first
// argument no operand was left for.
std::string extras_text(const CLI::App &command, const CLI::ExtrasError &e)
{
	std::vector<std::string> extras;
	std::string_view text = e.what();
	text.remove_prefix(std::min(text.size(), text.find(": ") + 2));
	for (std::size_t at = 0; at < text.size();) {
		std::size_t end = std::min(text.size(), text.find(' ', at));
		extras.emplace_back(text.substr(at, end - at));
		at = end + 1;
	}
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

} // namespace

std::string early_option_problem(const CLI::App &program, std::string_view flag)
{
	for (const CLI::App *command : program.get_subcommands({}))
		if (knows(*command, flag))
			return given_too_early(flag, "");
	return unknown_option(program, flag);
}

std::string parse_problem(const CLI::App &command, const CLI::ParseError &e)
{
	std::string what = e.what();
	std::string option = what.substr(0, what.find(':'));
	if (const auto *extras = dynamic_cast<const CLI::ExtrasError *>(&e))
		return extras_text(command, *extras);
	if (dynamic_cast<const CLI::ArgumentMismatch *>(&e) != nullptr)
		return what.find("At Most") != std::string::npos
		    ? option + " is given more than once"
		    : option + " needs a value";
	if (dynamic_cast<const CLI::ExcludesError *>(&e) != nullptr)
		return what.substr(0, what.find(' ')) +
		    " cannot be given with " + what.substr(what.rfind(' ') + 1);
	if (dynamic_cast<const CLI::ConversionError *>(&e) != nullptr)
		return "a value of the wrong kind: " +
		    what.substr(what.find(':') + 1);
	return what;
}

} // namespace loginrec
