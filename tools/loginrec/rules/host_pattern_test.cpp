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
	    // An IPv6 prefix takes hosts written in IPv6 alone; a mapped
	    // address is in its IPv6 prefixes and its IPv4 ones.
	    {"::/0", {"2001:db8::7", "::ffff:10.1.2.3"},
	        {"10.0.4.17", "localhost"}},
	    {"::ffff:0:0/96", {"::ffff:10.1.2.3"}, {"10.1.2.3"}},
	    // IPv4 prefixes cut short, the numbers left out zero.
	    {"10/8", {"10.0.4.17", "::ffff:10.1.2.3"}, {"11.0.0.1", "ten"}},
	    {"10.0/16", {"10.0.4.17"}, {"10.1.0.1"}},
	    {"10.0.0/24", {"10.0.0.200"}, {"10.0.1.1"}},
	    {"0/0", {"1.2.3.4"}, {"2001:db8::7"}},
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

TEST(HostPattern, RefusesAPrefixLongerThanItsAddressOrNoAddress)
{
	const struct {
		const char *text, *problem;
	} cases[] = {
	    {"10.0.0.0/33", "a prefix of IPv4 needs a length"},
	    {"10.0.0.0/", "a prefix of IPv4 needs a length"},
	    {"10.0.0.0/8x", "a prefix of IPv4 needs a length"},
	    {"10/33", "a prefix of IPv4 needs a length"},
	    {"2001:db8::/129", "a prefix of IPv6 needs a length"},
	    {"10.0.0.0/-1", "a prefix of IPv4 needs a length"},
	    {"10.0.0.256/8", "an IPv4 prefix is up to four numbers"},
	    {"10..0/8", "an IPv4 prefix is up to four numbers"},
	    {"1.2.3.4.5/8", "an IPv4 prefix is up to four numbers"},
	    {"10./8", "an IPv4 prefix is up to four numbers"},
	};
	for (const auto &c : cases) {
		std::string problem;
		EXPECT_FALSE(HostPattern::read(c.text, problem)) << c.text;
		EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
	}
}

} // namespace
} // namespace loginrec
