// --host values as admins write them: a host, a glob, an address prefix
// of either family, and the hosts each takes and leaves.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "rules/host_pattern.hpp"

namespace loginrec {
namespace {

TEST(HostPattern, MatchesTheHostsItNames)
{
	const struct {
		const char *pattern;
		std::vector<const char *> taken, left;
	} cases[] = {
	    {"ws12.example.org", {"ws12.example.org"},
	        {"WS12.example.org", "ws12.example.or", ""}},
	    {"*.example.org", {"ws12.example.org", "a.b.example.org"},
	        {"example.org", "ws12.example.org.evil", "ws12.example.or"}},
	    {"build-0?", {"build-07"}, {"build-7", "build-071"}},
	    {"pc[0-4]", {"pc0", "pc4"}, {"pc5", "pc"}},
	    {"*", {"anything", ""}, {}},
	    {"10.0.0.0/8", {"10.0.4.17", "10.255.255.255", "::ffff:10.1.2.3"},
	        {"11.0.0.1", "9.255.255.255", "10.0.4", "ten", ""}},
	    {"192.168.1.20/32", {"192.168.1.20"}, {"192.168.1.21"}},
	    {"192.168.1.0/25", {"192.168.1.127"}, {"192.168.1.128"}},
	    {"0.0.0.0/0", {"1.2.3.4"}, {"2001:db8::7", "host"}},
	    {"2001:db8::/32", {"2001:db8::7", "2001:db8:ffff::1"},
	        {"2001:db9::7", "fe80::1", "10.0.4.17"}},
	    {"fe80::/10", {"fe80::1%eth0", "febf::1"}, {"fec0::1"}},
	    {"::/0", {"2001:db8::7", "10.0.4.17"}, {"localhost"}},
	    // Not an address before the slash: the host itself.
	    {"a/b", {"a/b"}, {"a"}},
	};
	for (const auto &c : cases) {
		std::string problem;
		std::optional<HostPattern> p =
		    HostPattern::read(c.pattern, problem);
		ASSERT_TRUE(p) << c.pattern << ": " << problem;
		for (const char *host : c.taken)
			EXPECT_TRUE(p->matches(host))
			    << c.pattern << " " << host;
		for (const char *host : c.left)
			EXPECT_FALSE(p->matches(host))
			    << c.pattern << " " << host;
	}
}

TEST(HostPattern, RefusesAPrefixLongerThanItsAddress)
{
	for (const char *text : {"10.0.0.0/33", "10.0.0.0/", "10.0.0.0/8x",
	         "2001:db8::/129", "10.0.0.0/-1"}) {
		std::string problem;
		EXPECT_FALSE(HostPattern::read(text, problem)) << text;
		EXPECT_NE(problem.find("a prefix of IPv"), std::string::npos)
		    << problem;
	}
}

} // namespace
} // namespace loginrec
