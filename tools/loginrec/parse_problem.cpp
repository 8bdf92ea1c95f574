/*
 * Turns a CLI11 parse error into one message in the tool's own words. parse_problem() picks the
 * wording by the error's class and cuts option names out of the library's text, so it depends on
 * how that text is laid out. Unexpected arguments go to extras_text(), which looks for a near
 * match among the command's options. An error of another class keeps the library's text.
 */
#include "parse_problem.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "spelling.hpp"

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
	// CLI11 keeps these names without their dashes, which are put back so that they compare with
	// what the user typed.
	for (const CLI::Option *o : command.get_options()) {
		add(o->get_lnames(), "--");
		add(o->get_snames(), "-");
	}
	return names;
}

// "unknown option '--presnt'; did you mean '--present'?", or the first
// argument no operand was left for.
std::string extras_text(const CLI::App &command, const CLI::ExtrasError &e)
{
	std::vector<std::string> extras;
	std::string_view text = e.what();
	text.remove_prefix(std::min(text.size(), text.find(": ") + 2));
	// Splits at single spaces, so an argument that itself holds a space comes out as several
	// words. After the last word, at is past the size and the loop ends.
	for (std::size_t at = 0; at < text.size();) {
		std::size_t end = std::min(text.size(), text.find(' ', at));
		extras.emplace_back(text.substr(at, end - at));
		at = end + 1;
	}
	// An unknown option is reported ahead of a stray operand, wherever it stands. A lone "-" does
	// not count as an option.
	auto option = std::find_if(extras.begin(), extras.end(),
	    [](const std::string &w) { return w.size() > 1 && w[0] == '-'; });
	if (option != extras.end()) {
		// Drops an attached value, so "--presnt=3" is looked up and reported as "--presnt";
		// without "=" the whole word stays.
		std::string flag = option->substr(0, option->find('='));
		std::string message = "unknown option '" + flag + "'";
		if (auto meant = closest(flag, option_names(command)))
			message += "; did you mean '" + *meant + "'?";
		return message;
	}
	return "unexpected argument '" + (extras.empty() ? "" : extras[0]) +
	    "'";
}

} // namespace

std::string parse_problem(const CLI::App &command, const CLI::ParseError &e)
{
	std::string what = e.what();
	std::string option = what.substr(0, what.find(':'));
	if (const auto *extras = dynamic_cast<const CLI::ExtrasError *>(&e))
		return extras_text(command, *extras);
	// One class covers both too many values and too few, so only the wording tells them apart.
	if (dynamic_cast<const CLI::ArgumentMismatch *>(&e) != nullptr)
		return what.find("At Most") != std::string::npos
		    ? option + " is given more than once"
		    : option + " needs a value";
	// The first and last words are the two options: "--a excludes --b" becomes "--a cannot be
	// given with --b".
	if (dynamic_cast<const CLI::ExcludesError *>(&e) != nullptr)
		return what.substr(0, what.find(' ')) +
		    " cannot be given with " + what.substr(what.rfind(' ') + 1);
	// Without a colon, npos + 1 wraps to 0 and the whole text is kept.
	if (dynamic_cast<const CLI::ConversionError *>(&e) != nullptr)
		return "a value of the wrong kind: " +
		    what.substr(what.find(':') + 1);
	return what;
}

} // namespace loginrec
