// The C library routines the reader calls, under the names it calls them by.
//
// The reader reaches fseeko, fileno, fstat and strlcpy through
// reserved-namespace names so that a program defining its own routines
// of the public names cannot redirect the library.  This C library
// provides none of those names (and no strlcpy), so they are defined
// here over the public routines.  They are private to the library.
#ifndef LIBC_GEN_PLATFORM_H
#define LIBC_GEN_PLATFORM_H

#include <stddef.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

#pragma GCC visibility push(hidden)
extern "C" {

int _fseeko(FILE *stream, off_t offset, int whence);
int _fileno(FILE *stream);
int __fstat50(int fd, struct stat *st);

// Copies at most size - 1 bytes of src and always terminates dst when
// size is not zero.  Returns strlen(src), so a result >= size means the
// copy was cut short.
size_t _strlcpy(char *dst, const char *src, size_t size);
}
#pragma GCC visibility pop

#endif
