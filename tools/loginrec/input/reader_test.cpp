// The tool's account of the reader's rules agrees with the reader.
#include <gtest/gtest.h>
#include <string>
#include <utmp.h>

#include "input/reader.hpp"

namespace loginrec {
namespace {

TEST(ReaderRules, TheNameRuleIsTheReadersOwn)
{
	const std::string names[] = {"wtmp.dat", "utmpx", "utmpX", "x", "X",
	    "x.utmp", "", "/", std::string(1023, 'a'), std::string(1024, 'a'),
	    std::string(1022, 'a') + "x", std::string(1025, 'a')};
	for (const std::string &name : names)
		EXPECT_EQ(reader_takes_name(name), utmpname(name.c_str()) == 1)
		    << '"' << name.substr(0, 16) << "\" of " << name.size()
		    << " bytes";
}

} // namespace
} // namespace loginrec
