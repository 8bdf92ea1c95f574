/*
 * utmp.h: the login-record file and its sequential reader.
 *
 * The file is a flat array of 40-byte records with no header.  Each
 * record is laid out exactly as struct utmp lies in memory; ut_time is
 * a signed 64-bit integer in the byte order of the host that wrote it.
 */
#ifndef UTMP_H
#define UTMP_H

#include <stddef.h>
#include <time.h>

#ifndef _PATH_UTMP
#define _PATH_UTMP "/var/run/utmp"
#endif

#define UT_LINESIZE 8
#define UT_NAMESIZE 8
#define UT_HOSTSIZE 16

/* Character fields are fixed-width bytes and need not be terminated. */
struct utmp {
	char ut_line[UT_LINESIZE];
	char ut_name[UT_NAMESIZE];
	char ut_host[UT_HOSTSIZE];
	time_t ut_time;
};

/* clang-format off */
#if defined(__GLIBC__) && defined(__TIMESIZE) && __TIMESIZE != 64 && \
    !defined(__USE_TIME_BITS64)
#error "struct utmp needs a 64-bit time_t: build with -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64"
#endif

#if defined(__cplusplus)
#define UTMP_H_STATIC_ASSERT static_assert
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define UTMP_H_STATIC_ASSERT _Static_assert
#endif

#ifdef UTMP_H_STATIC_ASSERT
UTMP_H_STATIC_ASSERT(sizeof(time_t) == 8,
    "struct utmp needs a 64-bit time_t: on 32-bit glibc build with "
    "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64");
UTMP_H_STATIC_ASSERT(sizeof(struct utmp) == 40 &&
    offsetof(struct utmp, ut_line) == 0 &&
    offsetof(struct utmp, ut_name) == 8 &&
    offsetof(struct utmp, ut_host) == 16 &&
    offsetof(struct utmp, ut_time) == 32,
    "struct utmp must be 40 bytes with ut_time at offset 32");
#undef UTMP_H_STATIC_ASSERT
#else
typedef char utmp_needs_64_bit_time_t_build_with_D_TIME_BITS_64_D_FILE_OFFSET_BITS_64
    [sizeof(time_t) == 8 ? 1 : -1];
typedef char utmp_record_must_be_40_bytes_with_ut_time_at_offset_32
    [sizeof(struct utmp) == 40 && offsetof(struct utmp, ut_name) == 8 &&
     offsetof(struct utmp, ut_host) == 16 &&
     offsetof(struct utmp, ut_time) == 32 ? 1 : -1];
#endif
/* clang-format on */

#ifdef __cplusplus
extern "C" {
#endif

int utmpname(const char *fname);
void setutent(void);
struct utmp *getutent(void) __asm__("__getutent50");
void endutent(void);

#ifdef __cplusplus
}
#endif

#endif /* UTMP_H */
