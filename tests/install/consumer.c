/* A C program built against the installed library through pkg-config. */
#include <loginrec/utmp.h>
#include <stdio.h>

int main(int argc, char **argv)
{
	struct utmp *u;
	int n = 0;

	if (argc != 2 || !utmpname(argv[1]))
		return 2;
	while ((u = getutent()) != NULL) {
		printf("%.*s\n", (int)sizeof u->ut_name, u->ut_name);
		n++;
	}
	endutent();
	return n > 0 ? 0 : 1;
}
