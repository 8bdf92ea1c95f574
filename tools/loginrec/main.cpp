// loginrec: list, make and check login-record files.
#include <CLI/CLI.hpp>
#include <cerrno>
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

const std::map<std::string, recordio::ByteOrder> byte_orders = {
    {"native", recordio::ByteOrder::native},
    {"big", recordio::ByteOrder::big},
    {"little", recordio::ByteOrder::little},
};

void add_byte_order(CLI::App *app, recordio::ByteOrder &order, const char *what)
{
	app->add_option_function<std::string>(
	       "--byte-order",
	       [&order](
	           const std::string &name) { order = byte_orders.at(name); },
	       what)
	    ->check(CLI::IsMember({"native", "big", "little"}))
	    ->option_text("native|big|little");
}

// --line and --name: the field's bytes, written with the tool's escapes.
void add_field_filter(CLI::App *app, const layout::Field &field,
    std::optional<std::string> &bytes, const char *what)
{
	std::string flag = "--" + std::string(field.name);
	std::size_t width = field.width;
	app->add_option_function<std::string>(
	       flag,
	       [=, &bytes](const std::string &text) {
		       bytes = loginrec::unescape(text);
		       if (!bytes)
			       throw CLI::ValidationError(
			           flag, text + ": malformed hex escape");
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
		       time = loginrec::parse_time(text);
		       if (!time)
			       throw CLI::ValidationError(flag,
			           text +
			               ": not a time (expected "
			               "YYYY-MM-DDTHH:MM:SSZ or seconds)");
	       },
	       what)
	    ->option_text("TIME");
}

loginrec::Outcome usage_error(const CLI::App &app, const CLI::ParseError &e)
{
	const CLI::App *shown = &app;
	if (!app.get_subcommands().empty())
		shown = app.get_subcommands().back();
	loginrec::complain(e.what());
	std::string help = shown->help();
	(void)loginrec::write_all(STDERR_FILENO, help);
	return loginrec::Outcome::bad_input;
}

// A standard descriptor the tool was started without is held by a
// read-only /dev/null, so no file the tool opens can take its number;
// writing to it then fails, and is reported.
void hold_closed_standard_descriptors()
{
	for (int fd = 0; fd <= 2; fd++)
		if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
			int held = ::open("/dev/null", O_RDONLY);
			if (held >= 0 && held != fd) {
				::dup2(held, fd);
				::close(held);
			}
		}
}

loginrec::Outcome run(int argc, char **argv)
{
	CLI::App app{"List, make and check login-record files.", "loginrec"};
	app.require_subcommand(1);
	app.set_version_flag("--version", "loginrec " LOGINREC_VERSION);

	loginrec::ListOptions list;
	CLI::App *list_cmd = app.add_subcommand(
	    "list", "Print the records of FILE (default: " _PATH_UTMP ")");
	list_cmd->add_flag("--json", list.json, "One JSON object per record");
	list_cmd->add_flag(
	    "--all", list.all, "Show free slots (empty name) too");
	add_byte_order(
	    list_cmd, list.order, "Byte order the times are stored in");
	add_field_filter(list_cmd, layout::line, list.filter.line,
	    "Only records whose line is exactly TEXT");
	add_field_filter(list_cmd, layout::name, list.filter.name,
	    "Only records whose name is exactly TEXT");
	add_time_filter(list_cmd, "--since", list.filter.since,
	    "Only records from TIME on");
	add_time_filter(
	    list_cmd, "--until", list.filter.until, "Only records up to TIME");
	list_cmd->add_option("FILE", list.file, "Record file");

	loginrec::MakeOptions make;
	CLI::App *make_cmd = app.add_subcommand("make",
	    "Turn JSON lines (as list --json prints) into a record file");
	make_cmd->add_option("-o,--output", make.output,
	    "Record file to write (default: standard output)");
	add_byte_order(
	    make_cmd, make.order, "Byte order to store the times in");
	make_cmd->add_option(
	    "INPUT", make.input, "JSON lines file (default: standard input)");

	std::string check_file;
	CLI::App *check_cmd = app.add_subcommand("check",
	    "Report on a record file and whether the reader accepts it");
	check_cmd->add_option("FILE", check_file, "Record file")->required();

	try {
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp &e) {
		app.exit(e);
		return loginrec::Outcome::ok;
	} catch (const CLI::CallForVersion &e) {
		app.exit(e);
		return loginrec::Outcome::ok;
	} catch (const CLI::ParseError &e) {
		return usage_error(app, e);
	}

	if (*list_cmd)
		return loginrec::list(list);
	if (*make_cmd)
		return loginrec::make(make);
	return loginrec::check(check_file);
}

} // namespace

int main(int argc, char **argv)
{
	hold_closed_standard_descriptors();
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
