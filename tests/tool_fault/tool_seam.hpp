// Link-time fault injection for the tool's calls into the C library.
//
// The tool's fault tests link the tool's code and the reader's static
// library with -Wl,--wrap for each call below, so every such call lands
// here first.  A plan makes the n-th call of one of them fail with an
// errno; all other calls go through.  The shipped tool has no hook.
#pragma once

#include <cerrno>
#include <vector>

namespace tool_seam {

enum class Call {
	open,
	read,
	fread,
	fchown,
	fchmod,
	fsync,
	close,
	rename,
	readlink,
	pread,
	write,
	splice,
	link,
	count
};

const char *name(Call c);

// Starts counting calls afresh; with nth > 0, the nth call of c fails.
void arm(Call c, int nth, int error = EIO);
// Calls of c since arm().
int calls(Call c);
// Every call since arm(), in order, with the descriptor it was made on
// where it takes one (-1 otherwise).
struct Made {
	Call call;
	int fd;
};
const std::vector<Made> &calls_made();

// Just before the nth call of c goes through, hook runs, once: a file
// that changes under the tool at that point.
void at_call(Call c, int nth, void (*hook)());

// Once the tool has first opened path by that name, hook runs, once: a
// file swapped there then shows whether the tool opens the name again.
void after_opening(const char *path, void (*hook)());
// Just before the tool first opens path by that name, hook runs, once:
// an entry swapped between a look at it and its open.
void before_opening(const char *path, void (*hook)());

// While set, every open of a name under /proc fails with ENOENT, as on
// a system without /proc mounted.
void without_proc(bool on);

// While set, every open of a file without a name (O_TMPFILE) fails with
// EOPNOTSUPP, as on a file system that cannot make one.
void without_unnamed_files(bool on);

// While bytes is not negative, every file system has that many bytes
// free, as fstatvfs(2) tells it; and, unless sized, no size at all (0
// blocks), as a tmpfs of size=0 and some FUSE file systems say.
void free_space(long long bytes, bool sized = true);

} // namespace tool_seam
