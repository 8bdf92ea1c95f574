#include "input/holes.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace loginrec {
namespace {

// lseek(2) with whence, the file's offset kept: standard input's is
// its caller's too.  Where the file system cannot tell, every byte is
// data: SEEK_DATA gives at, SEEK_HOLE the end.
std::int64_t seek(int fd, std::int64_t at, int whence, std::int64_t end)
{
	off_t kept = ::lseek(fd, 0, SEEK_CUR);
	off_t found = ::lseek(fd, static_cast<off_t>(at), whence);
	if (kept >= 0)
		(void)::lseek(fd, kept, SEEK_SET);
	if (found < 0)
		return whence == SEEK_DATA && errno == ENXIO ? end
		    : whence == SEEK_DATA                    ? at
		                                             : end;
	return std::min<std::int64_t>(found, end);
}

} // namespace

std::int64_t data_from(int fd, std::int64_t at, std::int64_t end)
{
	return at >= end ? end : seek(fd, at, SEEK_DATA, end);
}

std::int64_t hole_from(int fd, std::int64_t at, std::int64_t end)
{
	return at >= end ? end : seek(fd, at, SEEK_HOLE, end);
}

std::int64_t data_end_before(int fd, std::int64_t floor, std::int64_t end)
{
	auto empty_from = [&](std::int64_t x) {
		return data_from(fd, x, end) >= end;
	};
	// Steps back, doubling, to a point with data after it; then halves
	// the span between that point and the last one without.
	std::int64_t empty = end, step = 1;
	std::int64_t probe = end;
	for (;;) {
		probe = end - std::min(step, end - floor);
		if (!empty_from(probe))
			break;
		empty = probe;
		if (probe == floor)
			return floor;
		step = step > INT64_MAX / 2 ? INT64_MAX : 2 * step;
	}
	std::int64_t low = probe; // has data in [low, end)
	while (empty - low > 1) {
		std::int64_t mid = low + (empty - low) / 2;
		if (empty_from(mid))
			empty = mid;
		else
			low = mid;
	}
	return empty;
}

bool has_holes(int fd, std::int64_t at, std::int64_t end)
{
	return hole_from(fd, at, end) < end;
}

} // namespace loginrec
