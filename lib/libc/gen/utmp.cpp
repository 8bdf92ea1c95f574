// Sequential reader of the login-record file.
//
// One cursor per process: the path to open, the stream on it while it
// is open, and the one record buffer whose address every successful
// getutent returns.  The file is opened lazily by getutent and closed
// at its end, on any failure, by endutent or by an accepted utmpname.
#include "utmp.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform.h"

static char utfile[1024] = _PATH_UTMP;
static FILE *ut;
static struct utmp utmp;

static void close_stream(void)
{
	if (ut != nullptr) {
		(void)fclose(ut);
		ut = nullptr;
	}
}

// Opens utfile into ut and accepts it only if its size, taken from the
// open descriptor, is a whole number of records.  On false the caller
// closes whatever was opened.  Kept out of line so that the per-record
// path of getutent needs no stack frame.
[[gnu::noinline, gnu::cold]] static bool open_stream(void)
{
	constexpr off_t record_size = sizeof(struct utmp);
	struct stat st;

	ut = fopen(utfile, "re");
	if (ut == nullptr)
		return false;
	if (__fstat50(_fileno(ut), &st) == -1)
		return false;
	off_t numentries = st.st_size / record_size;
	return numentries * record_size == st.st_size;
}

extern "C" struct utmp *getutent(void)
{
	if (ut == nullptr && !open_stream()) {
		close_stream();
		return nullptr;
	}
	if (fread(&utmp, sizeof(struct utmp), 1, ut) == 1)
		return &utmp;
	close_stream();
	return nullptr;
}

extern "C" void setutent(void)
{
	if (ut != nullptr)
		(void)_fseeko(ut, 0, SEEK_SET);
}

extern "C" void endutent(void)
{
	close_stream();
}

// Refuses a null or empty name, one that would not fit utfile with its
// terminator, and one ending in a lowercase 'x'.  A refusal changes
// nothing; an acceptance stores the name and closes the open file.
extern "C" int utmpname(const char *fname)
{
	if (fname == nullptr)
		return 0;
	size_t len = strlen(fname);
	if (len == 0 || len > sizeof utfile - 1)
		return 0;
	if (fname[len - 1] == 'x')
		return 0;
	(void)_strlcpy(utfile, fname, sizeof utfile);
	endutent();
	return 1;
}
