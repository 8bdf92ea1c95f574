// One walk of a record file, for strace and Callgrind to count:
//   walk_once unit|floor|none FILE
// prints the number of records seen; none only starts and stops, to
// count what a walk adds to the process's own start-up.
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <utmp.h>

int main(int argc, char **argv)
{
	if (argc != 3)
		return 2;
	long long seen = 0;
	if (std::strcmp(argv[1], "unit") == 0) {
		if (utmpname(argv[2]) != 1)
			return 2;
		while (getutent() != nullptr)
			seen++;
		endutent();
	} else if (std::strcmp(argv[1], "floor") == 0) {
		FILE *f = std::fopen(argv[2], "re");
		struct stat st {};
		if (f == nullptr || fstat(fileno(f), &st) != 0)
			return 1;
		struct utmp u {};
		while (std::fread(&u, sizeof u, 1, f) == 1)
			seen++;
		std::fclose(f);
	}
	std::printf("%lld\n", seen);
	return 0;
}
