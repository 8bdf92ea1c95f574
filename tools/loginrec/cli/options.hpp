// What the commands share on their command lines, in two steps: the
// parser's callbacks only store each value and check it alone, and once
// the whole command line is parsed, one step resolves what a command
// was given into what its run needs, every check across options made
// there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/choice.hpp"
#include "cli/command_line.hpp"
#include "cli/fleet.hpp"
#include "input/ready.hpp"
#include "input/source.hpp"
#include "recordio/recordio.hpp"
#include "rules/selection.hpp"
#include "rules/session_filter.hpp"
#include "text/print_style.hpp"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace loginrec {

// What a command's file says of its command through the parser, which
// only this wing includes: its line of help, a flag, two options that
// cannot be given together, and what turns the parsed options into its
// run once the whole command line is read.
void describe(CLI::App &command, const std::string &text);
CLI::Option *add_flag(
    CLI::App &command, const char *flag, bool &set, const char *what);
void exclude_each_other(CLI::Option *one, CLI::Option *other);
void once_parsed(CLI::App &command, std::function<void()> resolve);
// A usage error (exit status 2): of the command line, or of the option
// flag names ("--by").
[[noreturn]] void refuse_usage(const std::string &why);
[[noreturn]] void refuse_usage(const char *flag, const std::string &why);

// What list, sessions and usage take alike, as the parser fills it.
struct ReadingArguments {
	std::vector<std::string> files; // none: the command's default file
	// Empty: this host's, unless the file's times fit only the other.
	std::optional<recordio::ByteOrder> order;
	bool no_layout_check = false; // read another layout as records
	bool json = false;
	bool csv = false;
	bool no_header = false;
	bool local = false;   // times in the local zone, with their offset
	bool seconds = false; // durations to the second
	FieldFilter fields;
	std::optional<std::string> since, until; // as typed
	MachineArguments machines;
	CopyLimits limits;
};

// The same, resolved into what the run needs.
struct Reading {
	// Each machine's files, a history of their own, the default file
	// filled in; one machine of no name for a run that is not a fleet's.
	std::vector<Machine> machines;
	ReadOptions read;
	PrintStyle print;
	FieldFilter fields;
	Window window;
	CommandLine line; // as given, for advice
};

// The words of a reading command's help.
struct ReadingHelp {
	const char *json;  // "One JSON object per record"
	const char *shown; // what it shows: "records", "sessions"
	const char *since, *until;
	const char *files;
};

// A reading command's own options, which add_reading_command() adds
// where its help lists them: those that shape its answer after --json
// and --csv, those that follow the shared options before the copy
// limits and the files.
struct OwnOptions {
	std::function<void()> shaping = [] {};
	std::function<void()> following = [] {};
};

// The options of a reading command, in the order its help lists them:
// --json and --csv; its own that shape the answer; --no-header,
// --local, --no-layout-check, --byte-order, the field filters, the
// machines, -s and -t; its own that follow; --max-copy and --memlimit;
// the files.
void add_reading_command(CLI::App &command, ReadingArguments &given,
    const ReadingHelp &help, const OwnOptions &own = {});
// --seconds, for the commands that show durations.
CLI::Option *add_seconds_option(CLI::App &app, ReadingArguments &given);

// A time option's bound, as it is read: a time within a second is the
// next whole second for the start of a window, that second for its end.
enum class Bound { lower, upper };

// Resolves a reading command once its command line is parsed: the
// default file where none is given, the time style (the local zone
// taken, and a TZ that names none said, once), the window read in it,
// the output's layout.  Throws CLI::ValidationError for a time that
// cannot be read or a window whose start is after its end.
Reading resolve_reading(const ReadingArguments &given, const CLI::App &command,
    const char *default_file);

// A time option's text read in the resolved style, flag as it names the
// option ("-p,--present"); throws CLI::ValidationError naming it.
std::int64_t resolve_time(const char *flag, const std::string &text,
    const TimeStyle &style, Bound bound);

// A value named by one of a few words (base/choice.hpp): the help shows
// them as "a|b|c", the parser takes them alone, and the completions
// offer them, each with what it means.  The words of a choice option,
// and what each means.
struct ChoiceWords {
	std::vector<std::string> names, helps;
};
template <typename Value, std::size_t n>
ChoiceWords choice_words(const Choice<Value> (&choices)[n])
{
	ChoiceWords words;
	for (const Choice<Value> &c : choices) {
		words.names.emplace_back(c.name);
		words.helps.emplace_back(c.help);
	}
	return words;
}
// Adds flag, whose value is one of the words; set is given its index.
void add_choice(CLI::App &app, const char *flag, ChoiceWords words,
    const std::function<void(std::size_t)> &set, const char *what);
template <typename Value, typename Into, std::size_t n>
void add_choice(CLI::App &app, const char *flag,
    const Choice<Value> (&choices)[n], Into &into, const char *what)
{
	add_choice(
	    app, flag, choice_words(choices),
	    [&choices, &into](std::size_t i) { into = choices[i].value; },
	    what);
}
// The same for an option given as often as wanted, each time one of the
// words; add is given each one's index.
void add_repeated_choice(CLI::App &app, const char *flag, ChoiceWords words,
    const std::function<void(std::size_t)> &add, const char *what);
// --end, as often as wanted: the ways sessions end that filter takes.
void add_end_filter(CLI::App &app, EndFilter &filter, const char *what);
// The same for a value of one to most of the words joined by commas,
// "user,day", none twice; set is given their indices in that order.
void add_choice_list(CLI::App &app, const char *flag, ChoiceWords words,
    std::size_t most,
    const std::function<void(const std::vector<std::size_t> &)> &set,
    const char *what);
template <typename Value, std::size_t n>
void add_choice_list(CLI::App &app, const char *flag,
    const Choice<Value> (&choices)[n], std::size_t most,
    std::vector<Value> &into, const char *what)
{
	add_choice_list(
	    app, flag, choice_words(choices), most,
	    [&choices, &into](const std::vector<std::size_t> &picked) {
		    into.clear();
		    std::transform(picked.begin(), picked.end(),
		        std::back_inserter(into),
		        [&choices](std::size_t i) { return choices[i].value; });
	    },
	    what);
}

inline constexpr Choice<recordio::ByteOrder> byte_orders[] = {
    {"native", recordio::ByteOrder::native, "This machine's byte order"},
    {"big", recordio::ByteOrder::big, "Big-endian, as PowerPC stores times"},
    {"little", recordio::ByteOrder::little,
        "Little-endian, as x86 and ARM store times"},
};

// A TIME option, flag such as "-s,--since", its text kept for
// resolve_time().
void add_time_option(CLI::App &app, const char *flag,
    std::optional<std::string> &text, const char *what);
// A count: decimal digits alone.
void add_count_option(CLI::App &app, const char *flag,
    std::optional<std::size_t> &count, const char *what);
std::optional<std::size_t> parse_count(const std::string &text);
// A size in bytes: decimal digits, then K, M, G or T for so many
// times 1024, 1024², ...; none for anything else or more than 64 bits
// hold.
std::optional<std::int64_t> parse_size(std::string_view text);
// --max-copy, the bound on the run's temporary files, and --memlimit,
// on a decoder's memory.
void add_copy_limits(CLI::App &app, CopyLimits &limits);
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
// What each of those words means, in their order.
std::vector<std::string> value_choice_helps(
    const CLI::App &command, const CLI::Option &option);
// Whether the value is a comma-separated list of those words
// (add_choice_list()).
bool takes_a_list(const CLI::App &command, const CLI::Option &option);

} // namespace loginrec
