// loginrec: list, make and check login-record files.
#include "tool.hpp"

int main(int argc, char **argv)
{
	return loginrec::run_tool(argc, argv);
}
