// The loginrec subcommands.  Each returns the process exit status:
// 0 success, 1 a file the reader gives nothing for, 2 bad input.
#pragma once

#include <string>

#include "recordio.hpp"

namespace loginrec {

struct ListOptions {
	bool json = false;
	bool all = false;
	recordio::ByteOrder order = recordio::ByteOrder::native;
	std::string file; // empty: the reader's default file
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
