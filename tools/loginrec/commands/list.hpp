// list: the records the reader hands out, as a table or as JSON lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.hpp"
#include "cli/options.hpp"
#include "recordio.hpp"

namespace loginrec {

// Records list shows: each filter that is set must hold.
struct Filter {
	FieldFilter fields;
	std::optional<std::int64_t> since; // inclusive bounds on the time
	std::optional<std::int64_t> until;
};

struct ListOptions {
	bool json = false;
	TableOptions table;
	bool all = false;
	bool no_layout_check = false; // read a foreign layout as records
	// Empty: this host's, unless the file's times fit only the other.
	std::optional<recordio::ByteOrder> order;
	std::vector<std::string> files; // none: the reader's default file
	Filter filter;
};

// The command and its options, filling options as they are parsed.
CLI::App *add_list_command(CLI::App &app, ListOptions &options);
Outcome list(const ListOptions &options);

} // namespace loginrec
