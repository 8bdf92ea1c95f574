/*
 * Turns a line into a number whose first byte is the highest, by two routes that must agree, and
 * gives each end its printed name.
 */
#include "rules/session.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <numeric>

#include "recordio/field_scan.hpp"

namespace loginrec {

std::uint64_t line_key(std::string_view line)
{
	static_assert(recordio::layout::line.width == sizeof(std::uint64_t));
	unsigned char bytes[sizeof(std::uint64_t)] = {};
	// Text past eight bytes is cut off; "7" gives 0x3700000000000000.
	std::memcpy(bytes, line.data(), std::min(line.size(), sizeof bytes));
	return std::accumulate(std::begin(bytes), std::end(bytes),
	    std::uint64_t{0},
	    [](std::uint64_t key, unsigned char b) { return key << 8 | b; });
}

std::uint64_t record_line_key(const char *record)
{
	static_assert(recordio::layout::line.width == sizeof(std::uint64_t));
	std::uint64_t word =
	    recordio::text_words(record, recordio::layout::line)[0];
	// A little-endian load puts the first byte lowest; the swap makes it highest, as in line_key.
	if constexpr (std::endian::native == std::endian::little)
		word = __builtin_bswap64(word);
	return word;
}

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
