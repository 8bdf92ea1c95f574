/*
 * Packs sessions into fixed-size runs of bytes for a spill and unpacks them again, and turns a
 * line into a 64-bit number. Packing and unpacking share one size and one order of fields, so a
 * change to one must be made in the other. The two key functions, one from text and one from a raw
 * record, must give equal numbers for equal lines.
 */
#include "rules/session.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <numeric>
#include <type_traits>

#include "recordio/field_scan.hpp"

namespace loginrec {
namespace {

// A session as a spill holds it, with no padding, whose bytes nothing
// has set.
constexpr std::size_t spilled_size =
    sizeof(recordio::Bytes) + 2 * sizeof(std::int64_t) + 3;

// Returns the place just past the value, so that calls chain without offsets; out needs no
// alignment, as the bytes are copied.
template <typename T> char *put_bytes(char *out, const T &value)
{
	static_assert(std::is_trivially_copyable_v<T>);
	std::memcpy(out, &value, sizeof value);
	return out + sizeof value;
}

template <typename T> const char *take_bytes(const char *in, T &value)
{
	static_assert(std::is_trivially_copyable_v<T>);
	std::memcpy(&value, in, sizeof value);
	return in + sizeof value;
}

} // namespace

void put_session(Spill &spill, const Session &s)
{
	char bytes[spilled_size];
	char *at = put_bytes(bytes, s.record);
	at = put_bytes(at, s.login);
	at = put_bytes(at, s.end_time);
	at = put_bytes(at, s.end);
	at = put_bytes(at, s.event);
	// The last field fills the buffer exactly: a field added to Session must also be counted in
	// spilled_size.
	put_bytes(at, s.system);
	spill.put({bytes, spilled_size});
}

std::optional<Session> take_back_session(Spill &spill)
{
	char bytes[spilled_size];
	if (!spill.take_back(bytes, spilled_size))
		return std::nullopt;
	Session s;
	const char *at = take_bytes(bytes, s.record);
	at = take_bytes(at, s.login);
	at = take_bytes(at, s.end_time);
	at = take_bytes(at, s.end);
	at = take_bytes(at, s.event);
	take_bytes(at, s.system);
	return s;
}

// Does not look for a zero itself: line must already be cut at its terminator. Bytes past the
// eighth are ignored.
std::uint64_t line_key(std::string_view line)
{
	static_assert(recordio::layout::line.width == sizeof(std::uint64_t));
	unsigned char bytes[sizeof(std::uint64_t)] = {};
	std::memcpy(bytes, line.data(), std::min(line.size(), sizeof bytes));
	// The first byte ends up highest, whatever the host's order: "7" gives 0x37 shifted left by
	// 56, and keys compare as their bytes do.
	return std::accumulate(std::begin(bytes), std::end(bytes),
	    std::uint64_t{0},
	    [](std::uint64_t key, unsigned char b) { return key << 8 | b; });
}

std::uint64_t record_line_key(const char *record)
{
	static_assert(recordio::layout::line.width == sizeof(std::uint64_t));
	std::uint64_t word =
	    recordio::text_words(record, recordio::layout::line)[0];
	// A little-endian host loads the first byte lowest; the swap puts it highest, as line_key
	// does.
	if constexpr (std::endian::native == std::endian::little)
		word = __builtin_bswap64(word);
	return word;
}

} // namespace loginrec
