// What the commands share on their command lines: the options every
// reading command takes, defined once, and the helpers that add each
// kind of flag to a command, each reading its value the one way the
// tool reads it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "input/source.hpp"
#include "recordio.hpp"
#include "rules/selection.hpp"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace loginrec {

// How a table looks.  The header stays when the output is not a
// terminal: without it the columns say nothing, and scripts take
// --json or --no-header.
struct TableOptions {
	bool no_header = false;
	bool local = false; // times in the local zone, with their offset
};

// What list, sessions and usage take alike.
struct ReadingOptions {
	std::vector<std::string> files; // none: the command's default file
	// Empty: this host's, unless the file's times fit only the other.
	std::optional<recordio::ByteOrder> order;
	bool no_layout_check = false; // read another layout as records
	TableOptions table;
	FieldFilter fields;
	Window window;
	// The most a copy of a pipe or FIFO holds (sessions, usage).
	std::int64_t max_copy = default_max_copy;
};

// The words of a reading command's help.
struct ReadingHelp {
	const char *shown; // what it shows: "records", "sessions"
	const char *since, *until;
	const char *files;
};

// --no-header, --local, --no-layout-check, --byte-order, the field
// filters, -s and -t (a window that is not inverted), and the files,
// which are added last by add_reading_files() once the command's own
// options are.
void add_reading_options(
    CLI::App &app, ReadingOptions &options, const ReadingHelp &help);
void add_reading_files(
    CLI::App &app, ReadingOptions &options, const ReadingHelp &help);

// A value named by one of a few words: the help shows them as "a|b|c",
// the parser takes them alone, and the completions offer them.
template <typename Value> struct Choice {
	const char *name;
	Value value;
};
// Adds flag, whose value is one of names; set is given its index.
void add_choice(CLI::App &app, const char *flag, std::vector<std::string> names,
    const std::function<void(std::size_t)> &set, const char *what);
template <typename Value, std::size_t n>
std::vector<std::string> choice_names(const Choice<Value> (&choices)[n])
{
	std::vector<std::string> names(n);
	std::transform(std::begin(choices), std::end(choices), names.begin(),
	    [](const Choice<Value> &c) { return std::string(c.name); });
	return names;
}
template <typename Value, typename Into, std::size_t n>
void add_choice(CLI::App &app, const char *flag,
    const Choice<Value> (&choices)[n], Into &into, const char *what)
{
	add_choice(
	    app, flag, choice_names(choices),
	    [&choices, &into](std::size_t i) { into = choices[i].value; },
	    what);
}
// The same for a value of one to most of the words joined by commas,
// "user,day", none twice; set is given their indices in that order.
void add_choice_list(CLI::App &app, const char *flag,
    std::vector<std::string> names, std::size_t most,
    const std::function<void(const std::vector<std::size_t> &)> &set,
    const char *what);
template <typename Value, std::size_t n>
void add_choice_list(CLI::App &app, const char *flag,
    const Choice<Value> (&choices)[n], std::size_t most,
    std::vector<Value> &into, const char *what)
{
	add_choice_list(
	    app, flag, choice_names(choices), most,
	    [&choices, &into](const std::vector<std::size_t> &picked) {
		    into.clear();
		    std::transform(picked.begin(), picked.end(),
		        std::back_inserter(into),
		        [&choices](std::size_t i) { return choices[i].value; });
	    },
	    what);
}

inline constexpr Choice<recordio::ByteOrder> byte_orders[] = {
    {"native", recordio::ByteOrder::native},
    {"big", recordio::ByteOrder::big},
    {"little", recordio::ByteOrder::little},
};

// A TIME option, flag such as "-s,--since": the forms read_time()
// reads, a time without a zone in the local zone when local is set by
// then (its flag is added before).  A time within a second is the next
// whole second for a lower bound of a window, that second for an upper.
enum class Bound { lower, upper };
void add_time_option(CLI::App &app, const char *flag,
    std::optional<std::int64_t> &time, const char *what, const bool &local,
    Bound bound);
// A count: decimal digits alone.
void add_count_option(CLI::App &app, const char *flag,
    std::optional<std::size_t> &count, const char *what);
std::optional<std::size_t> parse_count(const std::string &text);
// A size in bytes: decimal digits, then K, M, G or T for so many
// times 1024, 1024², ...; none for anything else or more than 64 bits
// hold.
std::optional<std::int64_t> parse_size(std::string_view text);
// --max-copy, the bound on the copy of a pipe or FIFO.
void add_max_copy(CLI::App &app, std::int64_t &most);
// --byte-order, as given.
void add_byte_order(
    CLI::App &app, recordio::ByteOrder &order, const char *what);
// --no-layout-check.
void add_layout_check(CLI::App &app, bool &off);
// A file operand or option value, "-" for a standard stream; an empty
// name is a usage error, not the default.
void add_file(CLI::App &app, const char *name, std::string &file,
    const char *what, bool required = false);

// What an option's value or an operand is, for the shell completions:
// a file name, added by add_file() or add_reading_files(), or one of
// the words of add_choice() (none when any value goes).
bool names_a_file(CLI::Option &option);
std::vector<std::string> value_choices(
    const CLI::App &command, const CLI::Option &option);

} // namespace loginrec
