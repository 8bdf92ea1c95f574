// What the commands share on their command lines: the options a table
// and a field filter take, and the helpers that add each kind of flag
// to a command, each reading its value the one way the tool reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recordio.hpp"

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

// --line, --name and --host, each as often as wanted: a record matches
// when, for every option given, its field's bytes up to the terminating
// zero are exactly one of the values given.
struct FieldFilter {
	std::vector<std::string> lines, names, hosts;

	bool matches(const char *record) const;
};

// --line, --name and --host, written with the tool's escapes; what
// names the kind of thing the command shows ("records", "sessions").
void add_field_filters(CLI::App &app, FieldFilter &filter, const char *what);
// A TIME option, flag such as "-s,--since": the forms read_time()
// reads, a time without a zone in the local zone when local is set by
// then (its flag is added before).  A time within a second is the next
// whole second for a lower bound of a window, that second for an upper.
enum class Bound { lower, upper };
void add_time_option(CLI::App &app, const char *flag,
    std::optional<std::int64_t> &time, const char *what, const bool &local,
    Bound bound);
// Once the command line is parsed, a window whose start is after its
// end is a usage error: "--since T is after --until U".
void refuse_inverted_window(CLI::App &app,
    const std::optional<std::int64_t> &since,
    const std::optional<std::int64_t> &until, const bool &local);
// A count: decimal digits alone.
void add_count_option(CLI::App &app, const char *flag,
    std::optional<std::size_t> &count, const char *what);
std::optional<std::size_t> parse_count(const std::string &text);
// --byte-order, as given.
void add_byte_order(
    CLI::App &app, recordio::ByteOrder &order, const char *what);
// The order a reading command reads times in: as given, or else this
// host's unless the file's own times fit only the other.
void add_byte_order(CLI::App &app, std::optional<recordio::ByteOrder> &order);
// --no-header and --local.
void add_table_flags(CLI::App &app, TableOptions &table);
// --no-layout-check.
void add_layout_check(CLI::App &app, bool &off);
// A file operand or option value, "-" for a standard stream; an empty
// name is a usage error, not the default.
void add_file(CLI::App &app, const char *name, std::string &file,
    const char *what, bool required = false);
// Any number of file operands, each as add_file() takes one.
void add_files(CLI::App &app, const char *name, std::vector<std::string> &files,
    const char *what);

// What an option's value or an operand is, for the shell completions:
// a file name, added by add_file() or add_files(), or one of the words
// its text shows as "a|b|c" (none when any value goes).
bool names_a_file(CLI::Option &option);
std::vector<std::string> value_choices(const CLI::Option &option);

} // namespace loginrec
