// The loginrec subcommands.  Each returns the process exit status:
// 0 success, 1 a file the reader gives nothing for or a failed write,
// 2 bad input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "recordio.hpp"

namespace loginrec {

// Records list shows: each filter that is set must hold.
struct Filter {
	std::optional<std::string> line; // the field's exact bytes
	std::optional<std::string> name;
	std::optional<std::int64_t> since; // inclusive bounds on the time
	std::optional<std::int64_t> until;
};

struct ListOptions {
	bool json = false;
	bool all = false;
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string file; // empty: the reader's default file
	Filter filter;
};

struct MakeOptions {
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string input;  // empty: standard input
	std::string output; // empty: standard output
};

int list(const ListOptions &options);
int make(const MakeOptions &options);
int check(const std::string &file);

} // namespace loginrec
