// The records of one file in file order, as list shows them: through the
// reader where the reader can be handed the file, by the tool itself
// over a regular file's holes (a run of free slots handed over as a
// count, unread), and by the reader's rules for a stream or a file the
// reader cannot be handed.
#pragma once

#include <cstdint>
#include <functional>

#include "input/source.hpp"

namespace loginrec {

struct RecordVisits {
	// A whole record's 40 bytes; false stops the walk.
	std::function<bool(const char *)> record;
	// count free slots lying in a hole; false stops the walk.
	std::function<bool(std::int64_t)> free_slots;
};

// How a walk ended short of its file's end, when it did.
struct WalkEnd {
	std::int64_t records = 0; // handed over, free slots in holes among them
	bool stopped = false;     // by a visit
	int read_error = 0;       // errno of a read that failed
	// Bytes of a stream after its last whole record.
	std::int64_t left_over = 0;
	// A regular file that ended before the size it had when opened:
	// the size it has now, or none where that cannot be told.
	bool ended_early = false;
	std::optional<std::int64_t> size_now;
};

WalkEnd walk_records_of(const Source &file, const RecordVisits &visits);

} // namespace loginrec
