#include "fault_seam.hpp"

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

namespace fault {
namespace {

std::array<int, static_cast<std::size_t>(Routine::count)> counts{};
bool armed = false;
bool delivered = false;
Plan plan{Routine::open, 0};

// Counts the call and says whether it is the one to fail.
bool strike(Routine r)
{
	int n = ++counts[static_cast<std::size_t>(r)];
	if (!armed || delivered || r != plan.routine || n != plan.nth)
		return false;
	delivered = true;
	errno = plan.error;
	return true;
}

} // namespace

const char *name(Routine r)
{
	constexpr std::array<const char *,
	    static_cast<std::size_t>(Routine::count)>
	    names = {"no", "open", "fileno", "status query", "read", "seek",
	        "close"};
	return names.at(static_cast<std::size_t>(r));
}

void arm(const Plan &p)
{
	count_only();
	plan = p;
	armed = true;
}

void fail_next(Routine r, Kind kind, int error)
{
	plan = {r, calls(r) + 1, kind, error};
	armed = true;
	delivered = false;
}

void count_only()
{
	counts.fill(0);
	armed = false;
	delivered = false;
}

void disarm()
{
	armed = false;
}

int calls(Routine r)
{
	return counts[static_cast<std::size_t>(r)];
}

bool fired()
{
	return delivered;
}

} // namespace fault

// The wrapped routines.  With _FILE_OFFSET_BITS=64 on a 32-bit target
// the C library's headers turn fopen into fopen64, so both are wrapped.
extern "C" {
FILE *__real_fopen(const char *path, const char *mode);
FILE *__real_fopen64(const char *path, const char *mode);
size_t __real_fread(void *ptr, size_t size, size_t n, FILE *stream);
int __real_fclose(FILE *stream);
int __real__fileno(FILE *stream);
int __real___fstat50(int fd, struct stat *st);
int __real__fseeko(FILE *stream, off_t offset, int whence);

FILE *__wrap_fopen(const char *path, const char *mode)
{
	return fault::strike(fault::Routine::open) ? nullptr
	                                           : __real_fopen(path, mode);
}

FILE *__wrap_fopen64(const char *path, const char *mode)
{
	return fault::strike(fault::Routine::open) ? nullptr
	                                           : __real_fopen64(path, mode);
}

size_t __wrap_fread(void *ptr, size_t size, size_t n, FILE *stream)
{
	if (!fault::strike(fault::Routine::read))
		return __real_fread(ptr, size, n, stream);
	if (fault::plan.kind == fault::Kind::short_read)
		(void)__real_fread(ptr, 1, size * n / 2, stream);
	return 0;
}

// A failing close still releases the stream, as fclose always does.
int __wrap_fclose(FILE *stream)
{
	bool fail = fault::strike(fault::Routine::close);
	int result = __real_fclose(stream);
	if (fail) {
		errno = fault::plan.error;
		return EOF;
	}
	return result;
}

int __wrap__fileno(FILE *stream)
{
	return fault::strike(fault::Routine::fileno) ? -1
	                                             : __real__fileno(stream);
}

// A failed query leaves a size the reader would accept, so a reader
// that ignored the failure would go on to read.
int __wrap___fstat50(int fd, struct stat *st)
{
	if (!fault::strike(fault::Routine::status))
		return __real___fstat50(fd, st);
	*st = {};
	st->st_size = 120;
	return -1;
}

int __wrap__fseeko(FILE *stream, off_t offset, int whence)
{
	return fault::strike(fault::Routine::seek)
	    ? -1
	    : __real__fseeko(stream, offset, whence);
}
}
