#include "rules/host_pattern.hpp"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <fnmatch.h>

namespace loginrec {

// An address as a host field holds it, which may name the interface of
// a link-local one after a %: "fe80::1%eth0".
std::optional<HostPattern::Address> HostPattern::address_of(
    std::string_view text)
{
	text = text.substr(0, text.find('%'));
	char z[INET6_ADDRSTRLEN] = {};
	if (text.empty() || text.size() >= sizeof z)
		return std::nullopt;
	std::memcpy(z, text.data(), text.size());
	Address a{};
	if (inet_pton(AF_INET6, z, a.data()) == 1)
		return a;
	in_addr v4{};
	if (inet_pton(AF_INET, z, &v4) != 1)
		return std::nullopt;
	a[10] = a[11] = 0xff;
	std::memcpy(a.data() + 12, &v4, sizeof v4);
	return a;
}

std::optional<HostPattern> HostPattern::read(
    const std::string &text, std::string &problem)
{
	HostPattern p;
	p.text_ = text;
	std::size_t slash = text.rfind('/');
	std::optional<Address> address;
	if (slash != std::string::npos)
		address = address_of(std::string_view(text).substr(0, slash));
	if (address) {
		bool v4 = text.find(':') == std::string::npos;
		unsigned most = v4 ? 32 : 128, bits = 0;
		const char *first = text.data() + slash + 1,
		           *last = text.data() + text.size();
		auto [end, error] = std::from_chars(first, last, bits);
		if (first == last || error != std::errc() || end != last ||
		    bits > most) {
			problem = std::string("a prefix of ") +
			    (v4 ? "IPv4" : "IPv6") +
			    " needs a length from 0 to " +
			    std::to_string(most) + " after its slash";
			return std::nullopt;
		}
		p.kind_ = Kind::prefix;
		p.prefix_ = *address;
		p.bits_ = v4 ? 96 + bits : bits;
		return p;
	}
	if (text.find_first_of("*?[") != std::string::npos &&
	    text.find('\0') == std::string::npos)
		p.kind_ = Kind::glob;
	return p;
}

bool HostPattern::matches(std::string_view host) const
{
	switch (kind_) {
	case Kind::exact:
		return host == text_;
	case Kind::glob: {
		char z[257] = {};
		if (host.size() >= sizeof z)
			return false;
		std::memcpy(z, host.data(), host.size());
		return fnmatch(text_.c_str(), z, 0) == 0;
	}
	case Kind::prefix:
		break;
	}
	std::optional<Address> a = address_of(host);
	if (!a)
		return false;
	unsigned whole = bits_ / 8, rest = bits_ % 8;
	if (std::memcmp(a->data(), prefix_.data(), whole) != 0)
		return false;
	if (rest == 0)
		return true;
	auto mask = static_cast<unsigned char>(0xff << (8 - rest));
	return ((*a)[whole] & mask) == (prefix_[whole] & mask);
}

} // namespace loginrec
