#include "rules/session.hpp"

namespace loginrec {

const char *name_of(End end)
{
	switch (end) {
	case End::logout:
		return "logout";
	case End::gone:
		return "gone";
	case End::crash:
		return "crash";
	case End::down:
		return "down";
	case End::running:
		return "running";
	case End::open:
		break;
	}
	return "open";
}

} // namespace loginrec
