/*
 * Keeps one process-wide count of bytes spent against one limit. The limit is the stated one until
 * measure_temporary_space() weighs it against the free space at a file. spend_temporary_space()
 * charges against whichever holds, and fail_temporary_space() words the failure with that same
 * limit and its reason.
 */
#include "base/temporary_space.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <sys/statvfs.h>

#include "base/failure.hpp"
#include "base/file.hpp"

namespace loginrec {
namespace {

struct Bound {
	std::int64_t most;
	const char *why;
};

struct Budget {
	std::int64_t stated = default_max_copy;
	std::optional<Bound> bound; // once the free space is measured
	std::int64_t spent = 0;
};

Budget budget;

// The smaller of the stated bound and half the space free where the
// file is, where that can be told.
Bound bound_at(int file, std::int64_t stated)
{
	Bound bound{stated, "the bound --max-copy sets"};
	struct statvfs fs {};
	if (::fstatvfs(file, &fs) != 0 || fs.f_blocks == 0)
		return bound;
	std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) *
	    static_cast<std::uint64_t>(fs.f_frsize);
	auto half = static_cast<std::int64_t>(
	    std::min<std::uint64_t>(free / 2, INT64_MAX));
	// With 1 GiB stated and 1.5 GiB free, half is 768 MiB and becomes the bound.
	if (half < stated)
		bound = {half, "half the space that was free there"};
	return bound;
}

Bound current_bound()
{
	return budget.bound.value_or(
	    Bound{budget.stated, "the bound --max-copy sets"});
}

} // namespace

void bound_temporary_space(std::int64_t most)
{
	budget = Budget{most, std::nullopt, 0};
}

void measure_temporary_space(int first_file)
{
	// The first measure stands until the budget is reset: a later one would count the run's own
	// files as space taken.
	if (!budget.bound)
		budget.bound = bound_at(first_file, budget.stated);
}

std::int64_t temporary_space_left()
{
	return std::max<std::int64_t>(0, current_bound().most - budget.spent);
}

bool spend_temporary_space(std::int64_t n)
{
	// Counted even when the answer is false, so spent can pass the bound; temporary_space_left()
	// then gives 0, not a negative number.
	budget.spent += n;
	return budget.spent <= current_bound().most;
}

void fail_temporary_space(std::string_view doing)
{
	Bound bound = current_bound();
	fail_file(std::string(doing) + " to a temporary file in " +
	    temporary_directory() + ": more than " +
	    std::to_string(bound.most) + " bytes, " + bound.why);
}

} // namespace loginrec
