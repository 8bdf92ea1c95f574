// A C++ program built against the installed library through find_package.
#include <cstdio>
#include <loginrec/utmp.h>

int main(int argc, char **argv)
{
	if (argc != 2 || utmpname(argv[1]) != 1)
		return 2;
	int n = 0;
	while (const struct utmp *u = getutent()) {
		std::printf(
		    "%.*s\n", static_cast<int>(sizeof u->ut_name), u->ut_name);
		n++;
	}
	endutent();
	return n > 0 ? 0 : 1;
}
