// What a --host value matches: the host as it stands, any host a shell
// glob matches ("*.example.org"), or any address within a prefix
// ("10.0.0.0/8", "2001:db8::/32").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

class HostPattern {
public:
	// The pattern text stands for (its escapes undone): a prefix where
	// it is an address, a slash and a length (an IPv4 address may be
	// cut short, "10/8", "10.0/16", its numbers left out zero); a glob
	// where it holds *, ? or [; else the host itself.  None, and why in
	// problem, for a prefix longer than its address or dotted numbers
	// beyond an address's.
	//
	// An IPv4 prefix takes the hosts written in IPv4 and those written
	// in IPv6 as it maps them (::ffff:10.1.2.3); an IPv6 prefix takes
	// only hosts written in IPv6, so that ::/0 is every IPv6 host.
	static std::optional<HostPattern> read(
	    const std::string &text, std::string &problem);

	bool matches(std::string_view host) const;
	// A pattern that matches one host alone: no wider than the field,
	// whose width it must fit.
	bool exact() const { return kind_ == Kind::exact; }
	const std::string &text() const { return text_; }

private:
	enum class Kind { exact, glob, prefix };
	// An IPv4 address is held as IPv6 holds it mapped, ::ffff:a.b.c.d,
	// and remembered as written in IPv4.
	struct Address {
		std::array<unsigned char, 16> bytes{};
		bool v4 = false;
	};
	static std::optional<Address> address_of(std::string_view text);
	// The address of a prefix, "10.0.0.0", or "10", "10.0", "10.0.0"
	// with the numbers left out zero; none, with why in problem where
	// the text is dotted numbers that no address has.
	static std::optional<Address> prefix_address(
	    std::string_view text, std::string &problem);

	Kind kind_ = Kind::exact;
	std::string text_;
	Address prefix_{};
	unsigned bits_ = 0;
};

} // namespace loginrec
