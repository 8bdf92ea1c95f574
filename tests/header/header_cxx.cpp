// The public header as C++ of every standard from C++11 on.
#include <utmp.h>

extern "C" {
typedef struct utmp *read_fn(void);
}

extern read_fn *const read_next;
extern void (*const rewind_file)(void);
extern void (*const close_file)(void);
extern int (*const choose_file)(const char *);

read_fn *const read_next = getutent;
void (*const rewind_file)(void) = setutent;
void (*const close_file)(void) = endutent;
int (*const choose_file)(const char *) = utmpname;
