/*
 * Forwards three calls unchanged to the public C library and builds the bounded copy from strlen
 * and memcpy.
 */
#include "platform.h"

#include <string.h>
#include <unistd.h>

extern "C" int _fseeko(FILE *stream, off_t offset, int whence)
{
	return fseeko(stream, offset, whence);
}

extern "C" int _fileno(FILE *stream)
{
	return fileno(stream);
}

extern "C" int __fstat50(int fd, struct stat *st)
{
	return fstat(fd, st);
}

extern "C" size_t _strlcpy(char *dst, const char *src, size_t size)
{
	size_t len = strlen(src);

	if (size != 0) {
		// With size 4 and "abcdef", n is 3, which leaves dst[3] for the terminator.
		size_t n = len < size ? len : size - 1;
		memcpy(dst, src, n);
		dst[n] = '\0';
	}
	return len;
}
