// loginrec: list, make and check login-record files.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <map>
#include <string>

#include <utmp.h>

#include "commands.hpp"

namespace {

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

int usage_error(const CLI::App &app, const CLI::ParseError &e)
{
	const CLI::App *shown = &app;
	if (!app.get_subcommands().empty())
		shown = app.get_subcommands().back();
	fmt::print(stderr, "loginrec: {}\n{}", e.what(), shown->help());
	return 2;
}

int run(int argc, char **argv)
{
	CLI::App app{"List, make and check login-record files.", "loginrec"};
	app.require_subcommand(1);

	loginrec::ListOptions list;
	CLI::App *list_cmd = app.add_subcommand(
	    "list", "Print the records of FILE (default: " _PATH_UTMP ")");
	list_cmd->add_flag("--json", list.json, "One JSON object per record");
	list_cmd->add_flag(
	    "--all", list.all, "Show free slots (empty name) too");
	add_byte_order(
	    list_cmd, list.order, "Byte order the times are stored in");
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
		return app.exit(e);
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
	try {
		return run(argc, argv);
	} catch (const std::exception &e) {
		fmt::print(stderr, "loginrec: {}\n", e.what());
	} catch (...) {
		fmt::print(stderr, "loginrec: unexpected failure\n");
	}
	return 1;
}
