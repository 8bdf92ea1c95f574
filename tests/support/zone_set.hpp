// TZ set for a test's span, "" for UTC; unset again after.
#pragma once

#include <cstdlib>
#include <ctime>

namespace test {

class ZoneSet {
public:
	explicit ZoneSet(const char *tz)
	{
		if (*tz != '\0')
			setenv("TZ", tz, 1);
		else
			unsetenv("TZ");
		tzset();
	}
	ZoneSet(const ZoneSet &) = delete;
	ZoneSet &operator=(const ZoneSet &) = delete;
	~ZoneSet()
	{
		unsetenv("TZ");
		tzset();
	}
};

} // namespace test
