// The loginrec subcommands and their options.  Each prints what it found
// and returns how it ended, or throws a Failure that says why it stopped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "messages.hpp"
#include "recordio.hpp"

namespace loginrec {

// Records list shows: each filter that is set must hold.
struct Filter {
	std::optional<std::string> line; // the field's exact bytes
	std::optional<std::string> name;
	std::optional<std::int64_t> since; // inclusive bounds on the time
	std::optional<std::int64_t> until;
};

// How a table looks.  The header stays when the output is not a
// terminal: without it the columns say nothing, and scripts take
// --json or --no-header.
struct TableOptions {
	bool no_header = false;
	bool local = false; // times in the local zone, with their offset
};

struct ListOptions {
	bool json = false;
	TableOptions table;
	bool all = false;
	bool no_layout_check = false; // read a foreign layout as records
	// Empty: this host's, unless the file's times fit only the other.
	std::optional<recordio::ByteOrder> order;
	std::string file; // empty: the reader's default file
	Filter filter;
};

struct MakeOptions {
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string input;  // empty: standard input
	std::string output; // empty: standard output
};

// Sessions sessions shows: each filter that is set must hold.
struct SessionFilter {
	std::optional<std::string> line; // the field's exact bytes
	std::optional<std::string> name;
	// Sessions that overlap [since, until]; an open one lasts for ever.
	std::optional<std::int64_t> since;
	std::optional<std::int64_t> until;
	std::optional<std::int64_t> present; // sessions open at this time
	std::optional<std::size_t> limit;    // the first N of the output
};

struct SessionsOptions {
	bool json = false;
	bool reverse = false; // oldest first
	bool no_layout_check = false;
	TableOptions table;
	// Empty: this host's, unless the file's times fit only the other.
	std::optional<recordio::ByteOrder> order;
	std::string file; // empty: the history file
	SessionFilter filter;
};

inline constexpr const char *history_path = "/var/log/wtmp";

Outcome list(const ListOptions &options);
Outcome sessions(const SessionsOptions &options);
Outcome make(const MakeOptions &options);
struct CheckOptions {
	std::string file;
	bool no_layout_check = false;
	bool quiet = false;   // the verdict line alone
	bool verbose = false; // every finding and note, a line each
};

Outcome check(const CheckOptions &options);

} // namespace loginrec
