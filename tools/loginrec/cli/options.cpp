#include "cli/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <ctime>
#include <fmt/format.h>
#include <map>
#include <set>

#include "base/calendar.hpp"
#include "input/content.hpp"
#include "recordio/layout.hpp"
#include "text/escape.hpp"
#include "text/messages.hpp"
#include "text/time_parse.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// The words each choice option of each command takes, for the
// completions: the same whenever the command line is built.
std::map<std::string, ChoiceWords> &choices_of_options()
{
	static std::map<std::string, ChoiceWords> words;
	return words;
}

// The choice options whose value is a comma-separated list of choices.
std::set<std::string> &choice_lists()
{
	static std::set<std::string> lists;
	return lists;
}

std::string choice_key(const CLI::App &command, const CLI::Option &option)
{
	return command.get_name() + " " + option.get_name();
}

// A value of a field filter, its escapes undone, that would never match
// a field of width bytes.
void check_width(const std::string &flag, const std::string &text,
    const std::string &bytes, std::size_t width)
{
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
	    return name.empty() ? std::string("an empty name names no file")
	                        : std::string();
    },
    "", file_name_check);

// How messages name an option given as "-s,--since": by its long name.
std::string shown_flag(const char *flag)
{
	std::string_view f(flag);
	return std::string(f.substr(f.rfind(',') + 1));
}

std::string joined(const std::vector<std::string> &words, const char *between)
{
	std::string text;
	for (const std::string &w : words)
		text += (text.empty() ? "" : between) + w;
	return text;
}

void add_field_filters(CLI::App &app, FieldFilter &filter, const char *what)
{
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

// The indices of the words of a comma list among names, or why not.
std::vector<std::size_t> picked_from(const std::string &shown,
    const std::string &list, const std::vector<std::string> &names,
    std::size_t most)
{
	std::vector<std::size_t> picked;
	std::string_view rest = list;
	for (;;) {
		std::size_t comma = rest.find(',');
		std::string_view word = rest.substr(0, comma);
		auto at = std::find(names.begin(), names.end(), word);
		if (at == names.end())
			throw CLI::ValidationError(shown,
			    std::string(word) + " not in {" +
			        joined(names, ",") + "}");
		auto i = static_cast<std::size_t>(at - names.begin());
		if (std::find(picked.begin(), picked.end(), i) != picked.end())
			throw CLI::ValidationError(
			    shown, std::string(word) + " given twice");
		picked.push_back(i);
		if (comma == std::string_view::npos)
			break;
		rest.remove_prefix(comma + 1);
	}
	if (picked.size() > most)
		throw CLI::ValidationError(shown,
		    list + ": at most " + std::to_string(most) + " of them");
	return picked;
}

TimeReading read_time_option(
    const char *flag, const std::string &text, const TimeStyle &style)
{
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
	if (reading.fraction.empty() || bound == Bound::upper)
		return *reading.time;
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
	if (!reading.fraction.empty() || time == text)
		return shown;
	return shown + " (" + time + ")";
}

} // namespace

namespace {

void add_output_options(
    CLI::App &app, ReadingArguments &given, const ReadingHelp &help)
{
	CLI::Option *json = app.add_flag("--json", given.json, help.json);
	app.add_flag("--csv", given.csv,
	       "Comma-separated values: a header line, then a row for each "
	       "object --json gives")
	    ->excludes(json);
}

void add_reading_options(
    CLI::App &app, ReadingArguments &given, const ReadingHelp &help)
{
	app.add_flag("--no-header", given.no_header,
	    "Leave out the header line of the table or CSV");
	app.add_flag("--local", given.local,
	    "Show times in the local zone (TZ), with its offset");
	add_layout_check(app, given.no_layout_check);
	add_choice(app, "--byte-order", byte_orders, given.order,
	    "Byte order the times are stored in (default: this host's, "
	    "unless the file's times fit only the other)");
	add_field_filters(app, given.fields, help.shown);
	add_time_option(app, "-s,--since", given.since, help.since);
	add_time_option(app, "-t,--until", given.until, help.until);
}

} // namespace

void add_reading_command(CLI::App &command, ReadingArguments &given,
    const ReadingHelp &help, const OwnOptions &own)
{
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
	one->excludes(other);
}

void once_parsed(CLI::App &command, std::function<void()> resolve)
{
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
	r.files = given.files;
	if (r.files.empty())
		r.files.emplace_back(default_file);
	r.read = {!given.no_layout_check, given.order, given.limits};
	r.print.layout = given.json ? Layout::json
	    : given.csv             ? Layout::csv
	                            : Layout::table;
	r.print.header = !given.no_header;
	r.print.seconds = given.seconds;
	if (given.local) {
		r.print.time.zone = Zone::local;
		if (auto warning = take_local_zone())
			complain(*warning);
	}
	r.fields = given.fields;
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
	if (since && until && is_after(*since, *until))
		throw CLI::ValidationError("--since " +
		    as_typed(*given.since, *since, r.print.time) +
		    " is after --until " +
		    as_typed(*given.until, *until, r.print.time));
	r.line = CommandLine(command);
	return r;
}

std::int64_t resolve_time(const char *flag, const std::string &text,
    const TimeStyle &style, Bound bound)
{
	return whole_second(
	    flag, text, read_time_option(flag, text, style), bound);
}

void add_choice(CLI::App &app, const char *flag, ChoiceWords words,
    const std::function<void(std::size_t)> &set, const char *what)
{
	const std::vector<std::string> &names = words.names;
	CLI::Option *option =
	    app.add_option_function<std::string>(
	           flag,
	           [names, set](const std::string &word) {
		           auto at =
		               std::find(names.begin(), names.end(), word);
		           set(static_cast<std::size_t>(at - names.begin()));
	           },
	           what)
	        ->check(CLI::IsMember(names))
	        ->option_text(joined(names, "|"));
	choices_of_options()[choice_key(app, *option)] = std::move(words);
}

void add_repeated_choice(CLI::App &app, const char *flag, ChoiceWords words,
    const std::function<void(std::size_t)> &add, const char *what)
{
	const std::vector<std::string> &names = words.names;
	CLI::Option *option =
	    app.add_option_function<std::vector<std::string>>(
	           flag,
	           [names, add](const std::vector<std::string> &words) {
		           for (const std::string &word : words) {
			           auto at = std::find(
			               names.begin(), names.end(), word);
			           add(static_cast<std::size_t>(
			               at - names.begin()));
		           }
	           },
	           what)
	        ->check(CLI::IsMember(names))
	        ->option_text(joined(names, "|"))
	        ->allow_extra_args(false)
	        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
	choices_of_options()[choice_key(app, *option)] = std::move(words);
}

void add_end_filter(CLI::App &app, EndFilter &filter, const char *what)
{
	add_repeated_choice(
	    app, "--end", choice_words(end_choices),
	    [&filter](
	        std::size_t i) { filter.ends.push_back(end_choices[i].value); },
	    what);
	// The words are in the help's text: the column would not hold them.
	app.get_option("--end")->option_text("END");
}

void add_time_option(CLI::App &app, const char *flag,
    std::optional<std::string> &text, const char *what)
{
	app.add_option_function<std::string>(
	       flag, [&text](const std::string &given) { text = given; },
	       std::string(what) + " (TIMES in loginrec(1))")
	    ->option_text("TIME");
}

// Decimal digits and nothing else, so "010" is ten; no sign, no space,
// and no more than a 64-bit count holds.
std::optional<std::size_t> parse_count(const std::string &text)
{
	if (text.empty() ||
	    text.find_first_not_of("0123456789") != std::string::npos)
		return std::nullopt;
	std::size_t n = 0;
	auto [end, error] =
	    std::from_chars(text.data(), text.data() + text.size(), n);
	if (error != std::errc() || end != text.data() + text.size())
		return std::nullopt;
	return n;
}

void add_count_option(CLI::App &app, const char *flag,
    std::optional<std::size_t> &count, const char *what)
{
	app.add_option_function<std::string>(
	       flag,
	       [shown = shown_flag(flag), &count](const std::string &text) {
		       count = parse_count(text);
		       if (!count)
			       throw CLI::ValidationError(shown,
			           text +
			               ": not a count (decimal digits, 0 or "
			               "more)");
	       },
	       what)
	    ->option_text("N");
}

std::optional<std::int64_t> parse_size(std::string_view text)
{
	constexpr std::string_view units = "KMGT";
	int shift = 0;
	if (!text.empty()) {
		std::size_t unit = units.find(static_cast<char>(
		    std::toupper(static_cast<unsigned char>(text.back()))));
		if (unit != std::string_view::npos) {
			shift = 10 * static_cast<int>(unit + 1);
			text.remove_suffix(1);
		}
	}
	std::optional<std::size_t> n = parse_count(std::string(text));
	if (!n || *n > static_cast<std::size_t>(INT64_MAX >> shift))
		return std::nullopt;
	return static_cast<std::int64_t>(*n) << shift;
}

namespace {

void add_size_option(
    CLI::App &app, const char *flag, std::int64_t &size, const char *what)
{
	app.add_option_function<std::string>(
	       flag,
	       [&size, flag](const std::string &text) {
		       std::optional<std::int64_t> given = parse_size(text);
		       if (!given)
			       throw CLI::ValidationError(flag,
			           text +
			               ": not a size (decimal digits, then "
			               "K, M, G or T for KiB, MiB, GiB or "
			               "TiB)");
		       size = *given;
	       },
	       what)
	    ->option_text("SIZE");
}

} // namespace

void add_copy_limits(CLI::App &app, CopyLimits &limits)
{
	add_size_option(app, "--max-copy", limits.max_copy,
	    "Hold at most SIZE bytes in temporary files, all told: copies of "
	    "pipes, FIFOs and compressed files' data, and spools (default "
	    "1G), and never more than half the free space of TMPDIR");
	add_size_option(app, "--memlimit", limits.decoder_memory,
	    "Let the decoder of an xz or zstd file use at most SIZE bytes of "
	    "memory (default 128M)");
}

void add_byte_order(CLI::App &app, recordio::ByteOrder &order, const char *what)
{
	add_choice(app, "--byte-order", byte_orders, order, what);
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
	CLI::Option *option =
	    app.add_option(name, file, what)->check(file_name);
	if (option->nonpositional())
		option->option_text("FILE");
	if (required)
		option->required();
}

void add_choice_list(CLI::App &app, const char *flag, ChoiceWords words,
    std::size_t most,
    const std::function<void(const std::vector<std::size_t> &)> &set,
    const char *what)
{
	const std::vector<std::string> &names = words.names;
	CLI::Option *option =
	    app.add_option_function<std::string>(
	           flag,
	           [shown = shown_flag(flag), names, most, set](
	               const std::string &list) {
		           set(picked_from(shown, list, names, most));
	           },
	           what)
	        ->option_text("KEY[,KEY]");
	choices_of_options()[choice_key(app, *option)] = std::move(words);
	choice_lists().insert(choice_key(app, *option));
}

bool names_a_file(CLI::Option &option)
{
	try {
		(void)option.get_validator(file_name_check);
		return true;
	} catch (const CLI::OptionNotFound &) {
		return false;
	}
}

bool takes_a_list(const CLI::App &command, const CLI::Option &option)
{
	return choice_lists().count(choice_key(command, option)) > 0;
}

std::vector<std::string> value_choices(
    const CLI::App &command, const CLI::Option &option)
{
	auto found = choices_of_options().find(choice_key(command, option));
	return found == choices_of_options().end() ? std::vector<std::string>{}
	                                           : found->second.names;
}

std::vector<std::string> value_choice_helps(
    const CLI::App &command, const CLI::Option &option)
{
	auto found = choices_of_options().find(choice_key(command, option));
	return found == choices_of_options().end() ? std::vector<std::string>{}
	                                           : found->second.helps;
}

} // namespace loginrec
