/* The public header as a strict C translation unit. */
#include <utmp.h>

struct utmp *(*const read_next)(void) = getutent;
void (*const rewind_file)(void) = setutent;
void (*const close_file)(void) = endutent;
int (*const choose_file)(const char *) = utmpname;
