// The C library routines the reader calls: the points at which the fault
// seam can make a call fail, and which the cursor's model is told of.
#pragma once

#include <cstdint>

namespace fault {

enum class Routine : std::uint8_t {
	none, // no call fails
	open,
	fileno,
	status,
	read,
	seek,
	close,
	count
};

} // namespace fault
