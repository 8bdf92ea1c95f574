#include "cli/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <ctime>
#include <fmt/format.h>
#include <map>

#include "base/calendar.hpp"
#include "input/content.hpp"
#include "layout.hpp"
#include "text/escape.hpp"
#include "text/messages.hpp"
#include "text/time_parse.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// The words each choice option of each command takes, for the
// completions: the same whenever the command line is built.
std::map<std::string, std::vector<std::string>> &choice_words()
{
	static std::map<std::string, std::vector<std::string>> words;
	return words;
}

std::string choice_key(const CLI::App &command, const CLI::Option &option)
{
	return command.get_name() + " " + option.get_name();
}

void add_field_filter(CLI::App &app, const layout::Field &field,
    std::vector<std::string> &values, const std::string &what)
{
	std::string flag = "--" + std::string(field.name);
	std::size_t width = field.width;
	app.add_option_function<std::vector<std::string>>(
	       flag,
	       [=, &values](const std::vector<std::string> &texts) {
		       for (const std::string &text : texts) {
			       std::optional<std::string> bytes =
			           unescape(text);
			       if (!bytes)
				       throw CLI::ValidationError(flag,
				           text + ": malformed hex escape");
			       if (bytes->size() > width)
				       throw CLI::ValidationError(flag,
				           text + ": longer than " +
				               std::to_string(width) +
				               " bytes");
			       values.push_back(*bytes);
		       }
	       },
	       what)
	    ->option_text("TEXT")
	    ->allow_extra_args(false)
	    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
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

void add_table_flags(CLI::App &app, TableOptions &table)
{
	app.add_flag("--no-header", table.no_header,
	    "Leave out the table's header line");
	app.add_flag_callback(
	    "--local",
	    [&table] {
		    table.local = true;
		    if (auto warning = take_local_zone())
			    complain(*warning);
	    },
	    "Show times in the local zone (TZ), with its offset");
}

void add_field_filters(CLI::App &app, FieldFilter &filter, const char *what)
{
	std::string only = std::string("Only ") + what + " whose ";
	const char *any = " is exactly TEXT (again for any of several)";
	add_field_filter(app, layout::line, filter.lines, only + "line" + any);
	add_field_filter(app, layout::name, filter.names, only + "name" + any);
	add_field_filter(app, layout::host, filter.hosts, only + "host" + any);
}

// Once the command line is parsed, a window whose start is after its
// end is a usage error: "--since T is after --until U".
void refuse_inverted_window(
    CLI::App &app, const Window &window, const bool &local)
{
	app.final_callback([&window, &local] {
		if (!window.since || !window.until ||
		    *window.since <= *window.until)
			return;
		auto shown = [&local](std::int64_t t) {
			char text[longest_local_time];
			return std::string(text,
			    local ? put_local_time(text, t)
			          : put_time(text, t));
		};
		throw CLI::ValidationError("--since " + shown(*window.since) +
		    " is after --until " + shown(*window.until));
	});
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

} // namespace

void add_reading_options(
    CLI::App &app, ReadingOptions &options, const ReadingHelp &help)
{
	add_table_flags(app, options.table);
	add_layout_check(app, options.no_layout_check);
	add_choice(app, "--byte-order", byte_orders, options.order,
	    "Byte order the times are stored in (default: this host's, "
	    "unless the file's times fit only the other)");
	add_field_filters(app, options.fields, help.shown);
	const bool &local = options.table.local;
	add_time_option(app, "-s,--since", options.window.since, help.since,
	    local, Bound::lower);
	add_time_option(app, "-t,--until", options.window.until, help.until,
	    local, Bound::upper);
	refuse_inverted_window(app, options.window, local);
}

void add_reading_files(
    CLI::App &app, ReadingOptions &options, const ReadingHelp &help)
{
	app.add_option("FILE", options.files, help.files)->check(file_name);
}

void add_choice(CLI::App &app, const char *flag, std::vector<std::string> names,
    const std::function<void(std::size_t)> &set, const char *what)
{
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
	choice_words()[choice_key(app, *option)] = std::move(names);
}

// Records hold whole seconds: a window starting within a second takes
// the records from the next one on, one ending within it those up to it.
void add_time_option(CLI::App &app, const char *flag,
    std::optional<std::int64_t> &time, const char *what, const bool &local,
    Bound bound)
{
	// Callbacks run once the whole command line is parsed, in the order
	// the options were added: --local is known by then.
	app.add_option_function<std::string>(
	       flag,
	       [shown = shown_flag(flag), &time, &local, bound](
	           const std::string &text) {
		       Zone zone = local ? Zone::local : Zone::utc;
		       TimeReading r =
		           read_time(text, zone, std::time(nullptr));
		       bool up = r.fraction && bound == Bound::lower;
		       if (r.time && up && *r.time == INT64_MAX)
			       r = {std::nullopt, false, "too far from now"};
		       if (!r.time)
			       throw CLI::ValidationError(
			           shown, text + ": " + r.problem);
		       time = up ? *r.time + 1 : *r.time;
	       },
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

void add_max_copy(CLI::App &app, std::int64_t &most)
{
	app.add_option_function<std::string>(
	       "--max-copy",
	       [&most](const std::string &text) {
		       std::optional<std::int64_t> size = parse_size(text);
		       if (!size)
			       throw CLI::ValidationError("--max-copy",
			           text +
			               ": not a size (decimal digits, then K, M, "
			               "G or T for KiB, MiB, GiB or TiB)");
		       most = *size;
	       },
	       "Copy at most SIZE bytes of a pipe or FIFO (default 1G), and "
	       "never more than half the free space of TMPDIR")
	    ->option_text("SIZE");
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

void add_choice_list(CLI::App &app, const char *flag,
    std::vector<std::string> names, std::size_t most,
    const std::function<void(const std::vector<std::size_t> &)> &set,
    const char *what)
{
	CLI::Option *option =
	    app.add_option_function<std::string>(
	           flag,
	           [shown = shown_flag(flag), names, most, set](
	               const std::string &list) {
		           set(picked_from(shown, list, names, most));
	           },
	           what)
	        ->option_text("KEY[,KEY]");
	choice_words()[choice_key(app, *option)] = std::move(names);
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

std::vector<std::string> value_choices(
    const CLI::App &command, const CLI::Option &option)
{
	auto found = choice_words().find(choice_key(command, option));
	return found == choice_words().end() ? std::vector<std::string>{}
	                                     : found->second;
}

} // namespace loginrec
