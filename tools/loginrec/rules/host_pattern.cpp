/*
 * Turns a host pattern's text into one of three kinds, then tests hosts against it. Reading tries
 * a prefix first, then a glob, and falls back to an exact host. Addresses of both families become
 * the same 16 bytes, so that one comparison of leading bits serves every prefix.
 */
#include "rules/host_pattern.hpp"

#include <algorithm>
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
	// The size must stay below the buffer's, so that the zero after the text ends it for
	// inet_pton.
	if (text.empty() || text.size() >= sizeof z)
		return std::nullopt;
	std::memcpy(z, text.data(), text.size());
	Address a;
	if (inet_pton(AF_INET6, z, a.bytes.data()) == 1)
		return a;
	in_addr v4{};
	if (inet_pton(AF_INET, z, &v4) != 1)
		return std::nullopt;
	a.bytes[10] = a.bytes[11] = 0xff;
	std::memcpy(a.bytes.data() + 12, &v4, sizeof v4);
	a.v4 = true;
	return a;
}

std::optional<HostPattern::Address> HostPattern::prefix_address(
    std::string_view text, std::string &problem)
{
	if (text.empty() ||
	    text.find_first_not_of("0123456789.") != std::string_view::npos)
		return address_of(text);
	Address a;
	a.bytes[10] = a.bytes[11] = 0xff;
	a.v4 = true;
	std::size_t part = 0;
	for (std::size_t at = 0; at <= text.size(); part++) {
		std::size_t dot = std::min(text.find('.', at), text.size());
		unsigned n = 256;
		auto [end, error] =
		    std::from_chars(text.data() + at, text.data() + dot, n);
		if (part >= 4 || dot == at || error != std::errc() ||
		    end != text.data() + dot || n > 255) {
			problem =
			    "an IPv4 prefix is up to four numbers from 0 to "
			    "255 between dots, then a slash and a length";
			return std::nullopt;
		}
		a.bytes[12 + part] = static_cast<unsigned char>(n);
		// After the last number this passes the size and ends the loop; after a trailing dot, as
		// in "10.", it equals the size, and the empty part is refused.
		at = dot + 1;
	}
	return a;
}

std::optional<HostPattern> HostPattern::read(
    const std::string &text, std::string &problem)
{
	HostPattern p;
	p.text_ = text;
	std::size_t slash = text.rfind('/');
	std::optional<Address> address;
	if (slash != std::string::npos) {
		address = prefix_address(
		    std::string_view(text).substr(0, slash), problem);
		// The caller must pass problem empty: text such as "a/b" gives no address and no problem,
		// and goes on below.
		if (!address && !problem.empty())
			return std::nullopt;
	}
	if (address) {
		bool v4 = address->v4;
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
	// fnmatch would stop at a NUL, so text holding one stays exact.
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
	if (!a || (a->v4 && !prefix_.v4))
		return false;
	unsigned whole = bits_ / 8, rest = bits_ % 8;
	if (std::memcmp(a->bytes.data(), prefix_.bytes.data(), whole) != 0)
		return false;
	// At 128 bits, whole is 16, past the last byte.
	if (rest == 0)
		return true;
	auto mask = static_cast<unsigned char>(0xff << (8 - rest));
	return (a->bytes[whole] & mask) == (prefix_.bytes[whole] & mask);
}

} // namespace loginrec
