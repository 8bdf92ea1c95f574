/*
 * utmpwalk: print every record of a login-record file, one per line.
 *
 * usage: utmpwalk [FILE]    (default: the library's default path)
 *
 * build: cc -o utmpwalk utmpwalk.c $(pkg-config --cflags --libs libutmp)
 *
 * Fields are fixed-width and may lack a terminating zero, so each is
 * printed up to its width, with unprintable bytes escaped.
 */
#include <loginrec/utmp.h>
#include <stdio.h>
#include <stdlib.h>

static void print_field(const char *field, size_t width)
{
	size_t i;

	for (i = 0; i < width && field[i] != '\0'; i++) {
		unsigned char c = (unsigned char)field[i];
		if (c < 0x20 || c > 0x7e || c == '\\')
			printf("\\x%02x", c);
		else
			putchar(c);
	}
}

int main(int argc, char **argv)
{
	struct utmp *u;
	long count = 0;

	if (argc > 2) {
		fprintf(stderr, "usage: utmpwalk [FILE]\n");
		return 2;
	}
	if (argc == 2 && !utmpname(argv[1])) {
		fprintf(stderr, "utmpwalk: %s: name refused\n", argv[1]);
		return 2;
	}
	while ((u = getutent()) != NULL) {
		print_field(u->ut_line, sizeof u->ut_line);
		putchar('\t');
		print_field(u->ut_name, sizeof u->ut_name);
		putchar('\t');
		print_field(u->ut_host, sizeof u->ut_host);
		printf("\t%lld\n", (long long)u->ut_time);
		count++;
	}
	endutent();
	if (count == 0) {
		fprintf(stderr, "utmpwalk: %s: no records\n",
		    argc == 2 ? argv[1] : _PATH_UTMP);
		return 1;
	}
	return 0;
}
