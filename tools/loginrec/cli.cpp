// The command line: options into each command's own, usage errors in
// one line, and the one mapping from an outcome to the exit status.
#include "cli.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

#include <utmp.h>

#include "commands.hpp"
#include "escape.hpp"
#include "io.hpp"
#include "messages.hpp"
#include "time_text.hpp"

namespace {

namespace layout = recordio::layout;

// The one place an outcome becomes the process's exit status.
int exit_status(loginrec::Outcome outcome)
{
	// There is no default case, so a compiler can warn of an outcome left out; a value outside the
	// enum counts as a failure.
	switch (outcome) {
	case loginrec::Outcome::ok:
		return 0;
	case loginrec::Outcome::file_error:
		return 1;
	case loginrec::Outcome::bad_input:
		return 2;
	}
	return 1;
}

// Serves add_byte_order twice, as the names IsMember accepts and as the lookup. The check runs
// before the callback, so at() finds every name it is given.
const std::map<std::string, recordio::ByteOrder> byte_orders = {
    {"native", recordio::ByteOrder::native},
    {"big", recordio::ByteOrder::big},
    {"little", recordio::ByteOrder::little},
};

// A template, so that order can be a plain ByteOrder or an optional one. The callback keeps a
// reference to it, so it must outlive the parse.
template <typename Order>
void add_byte_order(CLI::App *app, Order &order, const char *what)
{
	app->add_option_function<std::string>(
	       "--byte-order",
	       [&order](
	           const std::string &name) { order = byte_orders.at(name); },
	       what)
	    ->check(CLI::IsMember(byte_orders))
	    ->option_text("native|big|little");
}

// --line and --name: the field's bytes, written with the tool's escapes.
void add_field_filter(CLI::App *app, const layout::Field &field,
    std::optional<std::string> &bytes, const char *what)
{
	std::string flag = "--" + std::string(field.name);
	// The callback runs during app.parse, after this function has returned, so it holds copies of
	// flag and width. Only bytes is held by reference, since the result goes there.
	std::size_t width = field.width;
	app->add_option_function<std::string>(
	       flag,
	       [=, &bytes](const std::string &text) {
		       bytes = loginrec::unescape(text);
		       if (!bytes)
			       throw CLI::ValidationError(
			           flag, text + ": malformed hex escape");
		       // Measured after unescaping, so an escape counts as what it stands for, not as the
		       // characters typed. Exactly width bytes still pass.
		       if (bytes->size() > width)
			       throw CLI::ValidationError(flag,
			           text + ": longer than " +
			               std::to_string(width) + " bytes");
	       },
	       what)
	    ->option_text("TEXT");
}

void add_time_filter(CLI::App *app, const char *flag,
    std::optional<std::int64_t> &time, const char *what)
{
	app->add_option_function<std::string>(
	       flag,
	       [=, &time](const std::string &text) {
		       // The clock is read as the option is parsed, so two options given as "now" can
		       // differ by a second.
		       time = text == "now"
		           ? std::optional<std::int64_t>(std::time(nullptr))
		           : loginrec::parse_time(text);
		       if (!time)
			       throw CLI::ValidationError(flag,
			           text + ": " + loginrec::time_problem(text));
	       },
	       what)
	    ->option_text("TIME");
}

// A count: decimal digits and nothing else, so "010" is ten; no sign,
// no space, and no more than a 64-bit count holds.
std::optional<std::size_t> parse_count(const std::string &text)
{
	if (text.empty() ||
	    text.find_first_not_of("0123456789") != std::string::npos)
		return std::nullopt;
	std::size_t n = 0;
	auto [end, error] =
	    std::from_chars(text.data(), text.data() + text.size(), n);
	// With only digits let through, what can still fail is the range: where size_t has 64 bits,
	// 18446744073709551615 is taken and 18446744073709551616 is refused, not wrapped.
	if (error != std::errc() || end != text.data() + text.size())
		return std::nullopt;
	return n;
}

void add_count(CLI::App *app, const char *flag,
    std::optional<std::size_t> &count, const char *what)
{
	app->add_option_function<std::string>(
	       flag,
	       [=, &count](const std::string &text) {
		       count = parse_count(text);
		       // Tests whether there is a count, not whether it is nonzero: 0 passes.
		       if (!count)
			       throw CLI::ValidationError(flag,
			           text +
			               ": not a count (decimal digits, 0 or "
			               "more)");
	       },
	       what)
	    ->option_text("N");
}

void add_table_flags(CLI::App *app, loginrec::TableOptions &table)
{
	app->add_flag("--no-header", table.no_header,
	    "Leave out the table's header line");
	app->add_flag("--local", table.local,
	    "Show times in the local zone (TZ), with its offset");
}

void add_layout_check(CLI::App *app, bool &off)
{
	app->add_flag("--no-layout-check", off,
	    "Read a file that looks like text, compressed data or the "
	    "384-byte GNU/Linux layout as 40-byte records all the same");
}

// Names are files, or "-" for a standard stream: an empty one is a
// mistake, not the default.
const CLI::Validator file_name(
    [](const std::string &name) {
	    // CLI11 takes a returned text as the error and an empty one as consent.
	    return name.empty() ? std::string("an empty name names no file")
	                        : std::string();
    },
    "", "file name");

// The fewest single-character insertions, deletions and replacements that turn a into b. One row
// is enough: after step i, row[j] is the distance from the first i characters of a to the first j
// of b. For "lis" and "list" the result is 1.
std::size_t edit_distance(std::string_view a, std::string_view b)
{
	std::vector<std::size_t> row(b.size() + 1);
	for (std::size_t j = 0; j <= b.size(); j++)
		row[j] = j;
	for (std::size_t i = 1; i <= a.size(); i++) {
		// Carries the previous row's value at j - 1, which has been overwritten by the time column
		// j needs it for a match or a replacement.
		std::size_t diagonal = row[0];
		row[0] = i;
		for (std::size_t j = 1; j <= b.size(); j++) {
			std::size_t above = row[j];
			row[j] = std::min({row[j] + 1, row[j - 1] + 1,
			    diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
			diagonal = above;
		}
	}
	return row[b.size()];
}

// "'lis' is not a loginrec command; did you mean 'list'?"
std::string unknown_command(const CLI::App &app, std::string_view word)
{
	std::string message =
	    "'" + std::string(word) + "' is not a loginrec command";
	std::string names;
	// The empty filter asks for every registered command; the call without an argument, as in
	// usage_error, gives only those parsed.
	for (const CLI::App *sub : app.get_subcommands({})) {
		const std::string &name = sub->get_name();
		// The first command within two edits, in order of registration, is suggested and ends the
		// search. A word near none, such as "frobnicate", gets the whole list: " (list, sessions,
		// make, check)".
		if (edit_distance(word, name) <= 2)
			return message.append("; did you mean '")
			    .append(name)
			    .append("'?");
		names += (names.empty() ? " (" : ", ") + name;
	}
	return message + names + ")";
}

// One line that says what is wrong, and where to read more.
loginrec::Outcome usage_error(
    const CLI::App &app, const CLI::ParseError &e, int argc, char **argv)
{
	// A command recognised before the parse failed gives the message its prefix and the hint its
	// help page; an empty sub means none was.
	std::string sub = app.get_subcommands().empty()
	    ? ""
	    : app.get_subcommands().back()->get_name();
	// A first word that is no option and matched no command is taken for a mistyped one. A wrong
	// option in that place gets the library's own message instead.
	if (sub.empty() && argc > 1 && argv[1][0] != '-')
		loginrec::complain(unknown_command(app, argv[1]));
	else if (sub.empty() && argc <= 1)
		loginrec::complain(
		    "a command is required: list, sessions, make or check");
	else
		loginrec::complain(sub.empty() ? std::string(e.what())
		                               : sub + ": " + e.what());
	std::string command = sub.empty() ? "loginrec" : "loginrec " + sub;
	(void)loginrec::write_all(
	    STDERR_FILENO, "Try '" + command + " --help'.\n");
	return loginrec::Outcome::bad_input;
}

// --help and --version: their text is the output, so a failure to
// write it is a failure of the command.
loginrec::Outcome print(const std::string &text)
{
	if (loginrec::write_all(STDOUT_FILENO, text))
		return loginrec::Outcome::ok;
	// No return follows, so this relies on fail_system not coming back. errno is passed on before
	// another call can change it.
	loginrec::fail_system("standard output", errno);
}

loginrec::Outcome run(int argc, char **argv)
{
	CLI::App app{"List, make and check login-record files.", "loginrec"};
	// Exactly one command is accepted, which is why the last return of this function can take
	// check for granted.
	app.require_subcommand(1);
	app.set_version_flag("--version", "loginrec " LOGINREC_VERSION);

	// The parse writes into this and the other option structs through references, so they are
	// declared ahead of it and must stay in place until the chosen command has run.
	loginrec::ListOptions list;
	CLI::App *list_cmd = app.add_subcommand(
	    "list", "Print the records of FILE (default: " _PATH_UTMP ")");
	list_cmd->add_flag("--json", list.json, "One JSON object per record");
	add_table_flags(list_cmd, list.table);
	add_layout_check(list_cmd, list.no_layout_check);
	list_cmd->add_flag(
	    "--all", list.all, "Show free slots (empty name) too");
	add_byte_order(list_cmd, list.order,
	    "Byte order the times are stored in (default: this host's, "
	    "unless the file's times fit only the other)");
	add_field_filter(list_cmd, layout::line, list.filter.line,
	    "Only records whose line is exactly TEXT");
	add_field_filter(list_cmd, layout::name, list.filter.name,
	    "Only records whose name is exactly TEXT");
	add_time_filter(list_cmd, "--since", list.filter.since,
	    "Only records from TIME on");
	add_time_filter(
	    list_cmd, "--until", list.filter.until, "Only records up to TIME");
	list_cmd
	    ->add_option(
	        "FILE", list.file, "Record file, or - for standard input")
	    ->check(file_name);

	loginrec::SessionsOptions sessions;
	CLI::App *sessions_cmd = app.add_subcommand("sessions",
	    std::string("Pair the records of a login history into sessions, "
	                "newest first (default FILE: ") +
	        loginrec::history_path + ")");
	sessions_cmd->add_flag(
	    "--json", sessions.json, "One JSON object per session");
	sessions_cmd->add_flag(
	    "--reverse", sessions.reverse, "Oldest login first");
	add_table_flags(sessions_cmd, sessions.table);
	add_layout_check(sessions_cmd, sessions.no_layout_check);
	add_byte_order(sessions_cmd, sessions.order,
	    "Byte order the times are stored in (default: this host's, "
	    "unless the file's times fit only the other)");
	add_field_filter(sessions_cmd, layout::line, sessions.filter.line,
	    "Only sessions on the line TEXT");
	add_field_filter(sessions_cmd, layout::name, sessions.filter.name,
	    "Only sessions of the user TEXT");
	add_time_filter(sessions_cmd, "--since", sessions.filter.since,
	    "Only sessions that last until TIME or later");
	add_time_filter(sessions_cmd, "--until", sessions.filter.until,
	    "Only sessions that began by TIME");
	add_time_filter(sessions_cmd, "--present", sessions.filter.present,
	    "Only sessions open at TIME");
	add_count(sessions_cmd, "-n", sessions.filter.limit,
	    "Only the first N sessions of the output");
	sessions_cmd
	    ->add_option(
	        "FILE", sessions.file, "History file, or - for standard input")
	    ->check(file_name);

	loginrec::MakeOptions make;
	CLI::App *make_cmd = app.add_subcommand("make",
	    "Turn JSON lines (as list --json prints) into a record file");
	make_cmd
	    ->add_option("-o,--output", make.output,
	        "Record file to write, or - (the default) for standard output")
	    ->check(file_name);
	add_byte_order(
	    make_cmd, make.order, "Byte order to store the times in");
	make_cmd
	    ->add_option("INPUT", make.input,
	        "JSON lines file, or - (the default) for standard input")
	    ->check(file_name);

	loginrec::CheckOptions check;
	CLI::App *check_cmd = app.add_subcommand("check",
	    "Report on a record file and whether the reader accepts it");
	add_layout_check(check_cmd, check.no_layout_check);
	check_cmd->add_flag("-q,--quiet", check.quiet,
	    "Print only the reader's verdict; the status tells the rest");
	check_cmd->add_flag("-v,--verbose", check.verbose,
	    "List every finding and note, not the first few of each kind");
	// Only here is a FILE required; the other commands keep their option struct's initial value
	// when no name is given.
	check_cmd
	    ->add_option(
	        "FILE", check.file, "Record file, or - for standard input")
	    ->required()
	    ->check(file_name);

	// Requests for help and version are ParseErrors too, so they are caught first; otherwise
	// --help would end as a usage error with status 2.
	try {
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp &) {
		return print(app.help());
	} catch (const CLI::CallForVersion &e) {
		return print(std::string(e.what()) + "\n");
	} catch (const CLI::ParseError &e) {
		return usage_error(app, e, argc, argv);
	}

	if (*list_cmd)
		return loginrec::list(list);
	if (*make_cmd)
		return loginrec::make(make);
	if (*sessions_cmd)
		return loginrec::sessions(sessions);
	return loginrec::check(check);
}

} // namespace

int loginrec::run_tool(int argc, char **argv)
{
	// Comes before anything is opened: open hands out the lowest free number, so with standard
	// error closed a record file could become descriptor 2 and receive the messages.
	loginrec::hold_closed_standard_descriptors();
	// A write past the file size limit then fails with EFBIG, which is
	// reported, instead of killing the tool mid-file.
	(void)std::signal(SIGXFSZ, SIG_IGN);
	// The last stop for exceptions. A Failure carries its own outcome and is caught ahead of the
	// general handlers, which report what they can and end in file_error, status 1. Usage errors
	// arrive as a returned outcome instead.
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
	return exit_status(loginrec::Outcome::file_error);
}
