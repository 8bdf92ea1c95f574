/*
 * Defines the options the reading commands share and resolves what was given.
 * add_reading_command() attaches options whose callbacks write into a ReadingArguments held by
 * reference, which must therefore stay in place until parsing ends. resolve_reading() then turns
 * it into a Reading; the times wait until then as text, because --local may come after them and
 * decides the zone they are read in. Bad values and conflicts are thrown as CLI::ValidationError.
 */
#include "cli/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <ctime>
#include <fmt/format.h>

#include "base/calendar.hpp"
#include "base/local_zone.hpp"
#include "cli/option_text.hpp"
#include "input/content.hpp"
#include "recordio/layout.hpp"
#include "text/escape.hpp"
#include "text/machine_cell.hpp"
#include "text/messages.hpp"
#include "text/time_parse.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// A value of a field filter, its escapes undone, that would never match
// a field of width bytes.
void check_width(const std::string &flag, const std::string &text,
    const std::string &bytes, std::size_t width)
{
	// Measured on the bytes with escapes undone, while the message quotes the text as typed. A
	// value that just fills the field passes.
	if (bytes.size() > width)
		throw CLI::ValidationError(flag,
		    text + ": longer than " + std::to_string(width) + " bytes");
}

// Adds flag, as often as wanted; keep is given each value as typed and
// with its escapes undone.
void add_filter_option(CLI::App &app, const std::string &flag,
    const std::function<void(const std::string &, std::string)> &keep,
    const std::string &what)
{
	// The callback captures by copy, as flag and keep are gone from this call by the time it runs.
	// It handles the values in the order typed and stops at the first bad one.
	app.add_option_function<std::vector<std::string>>(
	       flag,
	       [=](const std::vector<std::string> &texts) {
		       for (const std::string &text : texts) {
			       std::optional<std::string> bytes =
			           unescape(text);
			       if (!bytes)
				       throw CLI::ValidationError(flag,
				           text + ": malformed hex escape");
			       keep(text, std::move(*bytes));
		       }
	       },
	       what)
	    ->option_text("TEXT")
	    ->allow_extra_args(false)
	    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// --line or --name, or the same with --not-: the field exactly.
void add_text_filter(CLI::App &app, const std::string &flag, std::size_t width,
    std::vector<std::string> &values, const std::string &what)
{
	// The list is captured by reference and appended to, so it must outlive the parse; flag and
	// width are copied.
	add_filter_option(
	    app, flag,
	    [flag, width, &values](const std::string &text, std::string bytes) {
		    check_width(flag, text, bytes, width);
		    values.push_back(std::move(bytes));
	    },
	    what);
}

// --host or --not-host: a host, a glob or an address prefix.
void add_host_filter(CLI::App &app, const std::string &flag,
    std::vector<HostPattern> &patterns, const std::string &what)
{
	add_filter_option(
	    app, flag,
	    [flag, &patterns](
	        const std::string &text, const std::string &bytes) {
		    std::string problem;
		    std::optional<HostPattern> p =
		        HostPattern::read(bytes, problem);
		    if (!p)
			    throw CLI::ValidationError(
			        flag, text + ": " + problem);
		    // Only an exact host is held to the field's width: a glob or an address prefix may be
		    // longer than the field and still match what is in it.
		    if (p->exact())
			    check_width(flag, text, bytes, layout::host.width);
		    patterns.push_back(std::move(*p));
	    },
	    what);
}

// Names are files, or "-" for a standard stream: an empty one is a
// mistake, not the default.
const char *const file_name_check = "file name";
const CLI::Validator file_name(
    [](const std::string &name) {
	    // The parser takes an empty string for success and any other as the error message.
	    return name.empty() ? std::string("an empty name names no file")
	                        : std::string();
    },
    "", file_name_check);

void add_field_filters(CLI::App &app, FieldFilter &filter, const char *what)
{
	// The option texts are put together here and handed over as strings, so these locals need not
	// outlive the call.
	std::string only = std::string("Only ") + what + " whose ";
	std::string but = std::string("Leave out ") + what + " whose ";
	const char *any = " (again for any of several)";
	const std::string host =
	    "host is TEXT, or a host the glob TEXT (*.example.org) matches, "
	    "or an address in the prefix TEXT (10.0.0.0/8)";
	add_text_filter(app, "--line", layout::line.width, filter.lines,
	    only + "line is exactly TEXT" + any);
	add_text_filter(app, "--name", layout::name.width, filter.names,
	    only + "name is exactly TEXT" + any);
	add_host_filter(app, "--host", filter.hosts, only + host + any);
	add_text_filter(app, "--not-line", layout::line.width, filter.not_lines,
	    but + "line is exactly TEXT" + any);
	add_text_filter(app, "--not-name", layout::name.width, filter.not_names,
	    but + "name is exactly TEXT" + any);
	add_host_filter(app, "--not-host", filter.not_hosts, but + host + any);
}

TimeReading read_time_option(
    const char *flag, const std::string &text, const TimeStyle &style)
{
	// On return the time is set, and callers dereference it without asking again.
	TimeReading r = read_time(text, style.zone, std::time(nullptr));
	if (!r.time)
		throw CLI::ValidationError(shown_flag(flag),
		    shortened_time_text(text) + ": " + r.problem);
	return r;
}

// Records hold whole seconds: a window starting within a second takes
// the records from the next one on, one ending within it those up to it.
std::int64_t whole_second(const char *flag, const std::string &text,
    const TimeReading &reading, Bound bound)
{
	// A reading at second 100 with a fraction gives 101 as a lower bound and 100 as an upper one;
	// without a fraction both give 100.
	if (reading.fraction.empty() || bound == Bound::upper)
		return *reading.time;
	// Adding 1 to the largest value would overflow, which is undefined for a signed integer.
	if (*reading.time == INT64_MAX)
		throw CLI::ValidationError(shown_flag(flag),
		    shortened_time_text(text) + ": too far from now");
	return *reading.time + 1;
}

// A bound of the window as the message about it quotes it: as typed,
// and as the time it reads as where that says more.
std::string as_typed(
    const std::string &text, const TimeReading &reading, const TimeStyle &style)
{
	std::string shown = shortened_time_text(text);
	std::string time = style.text(*reading.time);
	// With a fraction the text is shown alone, because the time beside it would be the whole
	// second only. A text that already reads like the printed time is not repeated.
	if (!reading.fraction.empty() || time == text)
		return shown;
	return shown + " (" + time + ")";
}

} // namespace

namespace {

void add_output_options(
    CLI::App &app, ReadingArguments &given, const ReadingHelp &help)
{
	// The exclusion is set on --csv alone but holds both ways, so at most one of the two flags is
	// true once parsing has passed.
	CLI::Option *json = app.add_flag("--json", given.json, help.json);
	app.add_flag("--csv", given.csv,
	       "Comma-separated values: a header line, then a row for each "
	       "object --json gives")
	    ->excludes(json);
}

void add_reading_options(
    CLI::App &app, ReadingArguments &given, const ReadingHelp &help)
{
	// The help lists options in the order they are added, so moving a call here moves its line in
	// the help.
	app.add_flag("--no-header", given.no_header,
	    "Leave out the header line of the table or CSV");
	app.add_flag("--local", given.local,
	    "Show times in the local zone (TZ), with its offset");
	add_layout_check(app, given.no_layout_check);
	add_choice(app, "--byte-order", byte_orders, given.order,
	    "Byte order the times are stored in (default: this host's, "
	    "unless the file's times fit only the other)");
	add_field_filters(app, given.fields, help.shown);
	add_machine_options(app, given.machines);
	add_time_option(app, "-s,--since", given.since, help.since);
	add_time_option(app, "-t,--until", given.until, help.until);
}

} // namespace

// How messages name an option given as "-s,--since": by its long name.
std::string shown_flag(const char *flag)
{
	// With "-s,--since" the last comma is at 2 and the rest is "--since". Without a comma rfind()
	// gives npos, and adding 1 wraps to 0, which keeps the whole flag.
	std::string_view f(flag);
	return std::string(f.substr(f.rfind(',') + 1));
}

std::string joined(const std::vector<std::string> &words, const char *between)
{
	// The separator goes in once text holds something: {"user", "day"} with "|" gives "user|day",
	// and no words give an empty string.
	std::string text;
	for (const std::string &w : words)
		text += (text.empty() ? "" : between) + w;
	return text;
}

void add_reading_command(CLI::App &command, ReadingArguments &given,
    const ReadingHelp &help, const OwnOptions &own)
{
	// The command's own options are added by its callbacks between the shared groups. OwnOptions
	// starts with callbacks that do nothing, so both can be called unchecked.
	add_output_options(command, given, help);
	own.shaping();
	add_reading_options(command, given, help);
	own.following();
	add_copy_limits(command, given.limits);
	command.add_option("FILE", given.files, help.files)->check(file_name);
}

CLI::Option *add_seconds_option(CLI::App &app, ReadingArguments &given)
{
	return app.add_flag(
	    "--seconds", given.seconds, "Durations to the second, 04:05:06");
}

void describe(CLI::App &command, const std::string &text)
{
	command.description(text);
}

CLI::Option *add_flag(
    CLI::App &command, const char *flag, bool &set, const char *what)
{
	return command.add_flag(flag, set, what);
}

void exclude_each_other(CLI::Option *one, CLI::Option *other)
{
	// The parser records the exclusion on both options, so the order of the arguments does not
	// matter.
	one->excludes(other);
}

void once_parsed(CLI::App &command, std::function<void()> resolve)
{
	// Runs when the command's parsing is complete, so resolve sees all options filled in. It is
	// stored until then, and what it captures must live as long.
	command.final_callback(std::move(resolve));
}

void refuse_usage(const std::string &why)
{
	throw CLI::ValidationError(why);
}

void refuse_usage(const char *flag, const std::string &why)
{
	throw CLI::ValidationError(flag, why);
}

Reading resolve_reading(const ReadingArguments &given, const CLI::App &command,
    const char *default_file)
{
	Reading r;
	std::vector<std::string> files = given.files;
	if (files.empty())
		files.emplace_back(default_file);
	// Tests given.files, since the local copy has the default file in it by now. The default's
	// directory would name a machine nobody meant.
	if (given.machines.by_directory && given.files.empty())
		throw CLI::ValidationError("--machines",
		    "names machines by the directories of the files given: "
		    "give them, as logs/*/wtmp*");
	r.machines = resolve_machines(given.machines, files);
	if (given.machines.by_directory || given.machines.name) {
		// These views point into the names in r.machines, which must not change before the width
		// is computed. The machines the patterns dropped are already gone, so they do not widen
		// the column.
		std::vector<std::string_view> names(r.machines.size());
		std::transform(r.machines.begin(), r.machines.end(),
		    names.begin(), [](const Machine &m) -> std::string_view {
			    return m.name;
		    });
		r.print.machine_column = machine_column_width(names);
	}
	// Filled by position, so the order must match the members of ReadOptions. The flag is negated
	// because it turns the check off.
	r.read = {!given.no_layout_check, given.order, given.limits};
	// The parser has refused --json with --csv, so the order of these tests decides nothing.
	r.print.layout = given.json ? Layout::json
	    : given.csv             ? Layout::csv
	                            : Layout::table;
	r.print.header = !given.no_header;
	r.print.seconds = given.seconds;
	// The zone must be settled before the bounds below are read, as they are read and quoted in
	// this style.
	if (given.local) {
		r.print.time.zone = Zone::local;
		if (auto warning = take_local_zone())
			complain(*warning);
	}
	r.fields = given.fields;
	// Kept beyond the two branches, since the comparison and its message need both readings.
	std::optional<TimeReading> since, until;
	if (given.since) {
		since =
		    read_time_option("-s,--since", *given.since, r.print.time);
		r.window.since = whole_second(
		    "-s,--since", *given.since, *since, Bound::lower);
	}
	if (given.until) {
		until =
		    read_time_option("-t,--until", *given.until, r.print.time);
		r.window.until = whole_second(
		    "-t,--until", *given.until, *until, Bound::upper);
	}
	// The readings are compared, not the rounded bounds of the window: a start at 10.2 and an end
	// at 10.8 seconds round to 11 and 10, which would look reversed though the start comes first.
	if (since && until && is_after(*since, *until))
		throw CLI::ValidationError("--since " +
		    as_typed(*given.since, *since, r.print.time) +
		    " is after --until " +
		    as_typed(*given.until, *until, r.print.time));
	// Needs the command already parsed, since it collects the options that were given.
	r.line = CommandLine(command);
	return r;
}

std::int64_t resolve_time(const char *flag, const std::string &text,
    const TimeStyle &style, Bound bound)
{
	// A lower bound may come out one second later than the text says, so callers must pass the
	// bound their option stands for.
	return whole_second(
	    flag, text, read_time_option(flag, text, style), bound);
}

void add_time_option(CLI::App &app, const char *flag,
    std::optional<std::string> &text, const char *what)
{
	// Only the text is stored, so a malformed time is not reported here but when it is resolved.
	app.add_option_function<std::string>(
	       flag, [&text](const std::string &given) { text = given; },
	       std::string(what) + " (TIMES in loginrec(1))")
	    ->option_text("TIME");
}

void add_layout_check(CLI::App &app, bool &off)
{
	app.add_flag("--no-layout-check", off,
	    fmt::format("Read a file that looks like text, compressed data or "
	                "the {}-byte GNU/Linux layout as {}-byte records all "
	                "the same",
	        foreign_record_size, recordio::layout::record_size));
}

void add_file(CLI::App &app, const char *name, std::string &file,
    const char *what, bool required)
{
	// The validator carries the name file_name_check, by which names_a_file() recognises the
	// option later; a file option added without it would not be completed as a file.
	CLI::Option *option =
	    app.add_option(name, file, what)->check(file_name);
	// An operand keeps its own name in the help; only the value of a flag is labelled FILE.
	if (option->nonpositional())
		option->option_text("FILE");
	if (required)
		option->required();
}

bool names_a_file(CLI::Option &option)
{
	// The parser has the lookup throw when no validator of that name is attached, so the exception
	// is the ordinary answer no.
	try {
		(void)option.get_validator(file_name_check);
		return true;
	} catch (const CLI::OptionNotFound &) {
		return false;
	}
}

} // namespace loginrec
