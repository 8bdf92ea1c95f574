// Link-time fault injection for the reader's calls into the C library.
//
// The fault tests link the static library with -Wl,--wrap for each
// routine the reader calls, so every such call lands here first.  A
// plan makes the n-th call of one routine fail (or read short); all
// other calls go through to the real routine.
#pragma once

#include <cerrno>

#include "fault_point.hpp"

namespace fault {

const char *name(Routine r);

enum class Kind {
	fail,      // the call fails with the plan's errno
	short_read // fread copies half a record, then reports no item
};

struct Plan {
	Routine routine;
	int nth; // 1-based, counted from arm()
	Kind kind = Kind::fail;
	int error = EIO;
};

// Starts counting calls afresh and arms the plan.
void arm(const Plan &plan);
// Plans a failure of the next call of r, keeping the counts so far.
void fail_next(Routine r, Kind kind = Kind::fail, int error = EIO);
// Starts counting calls afresh with no fault planned.
void count_only();
void disarm();

// Calls of r since arm() or count_only().
int calls(Routine r);
// Whether the planned fault has been delivered.
bool fired();

} // namespace fault
