// A file made ready to be read for a use in one step: a stream that a
// history reads copied into a file of the tool's own, a compressed file
// decompressed where what files hold is looked at, judged for the use,
// and the byte order its times are read in.
#pragma once

#include <optional>

#include "input/byte_order.hpp"
#include "input/source.hpp"

namespace loginrec {

// How a command reads its files, as its command line gives it.
struct ReadOptions {
	bool layout_check = true;
	// Empty: each file's own, this host's unless its times fit the
	// other only.
	std::optional<recordio::ByteOrder> order;
	CopyLimits limits;
};

struct ReadyFile {
	Source source; // as it is read: a stream's copy, the data decompressed
	FileFacts given; // of the file named, before any copy
	// Why it cannot be read for the use, when it cannot; the order is
	// then not judged.
	std::optional<Refusal> refusal;
	recordio::ByteOrder order = recordio::ByteOrder::native;
	// For the user to be told: the byte order, unless this host's, and
	// zero bytes after compressed data.
	Notes notes;
};

// How many times over a file may have been compressed and still be read.
inline constexpr int most_layers = 4;

// Throws a file failure when a copy or the decompression fails.
ReadyFile ready_to_read(Source file, Use use, const ReadOptions &options);

} // namespace loginrec
