// loginrec: list, make and check login-record files.
#include "cli.hpp"

int main(int argc, char **argv)
{
	return loginrec::run_tool(argc, argv);
}
