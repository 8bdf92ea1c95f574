/*
 * Decides in which byte order a file's times are read. An order given by the caller wins;
 * otherwise a regular file is sampled at its start and end, and the other order is chosen only
 * when no nonzero time is plausible natively and all are in the other. That choice is announced
 * with complain. In doubt, as after a failed read, the answer is native.
 */
#include "byte_order.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "io.hpp"
#include "layout.hpp"
#include "messages.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr std::int64_t record_size =
    static_cast<std::int64_t>(layout::record_size);
constexpr std::int64_t block = 1638 * record_size;

// From 1970 to 2105: a time a 32-bit unsigned count could hold.
bool plausible(std::int64_t t)
{
	return t > 0 && t < (std::int64_t{1} << 32);
}

struct Tally {
	bool any_here = false; // a nonzero time plausible in this order
	bool all_there = true; // every nonzero time plausible in the other
	bool any_nonzero = false;
};

void tally(const char *bytes, std::size_t size, Tally &t)
{
	for (std::size_t at = 0; at + layout::record_size <= size;
	     at += layout::record_size) {
		std::int64_t here = recordio::record_time(
		    bytes + at, recordio::ByteOrder::native);
		// Zero reads the same in both orders, so it is no evidence.
		if (here == 0)
			continue;
		t.any_nonzero = true;
		t.any_here |= plausible(here);
		t.all_there &= plausible(recordio::record_time(
		    bytes + at, recordio::other_byte_order()));
	}
}

} // namespace

const char *order_name(recordio::ByteOrder order)
{
	// Native is resolved to the host's real order, the opposite of other_byte_order.
	if (order == recordio::ByteOrder::native)
		order = recordio::other_byte_order() == recordio::ByteOrder::big
		    ? recordio::ByteOrder::little
		    : recordio::ByteOrder::big;
	return order == recordio::ByteOrder::big ? "big" : "little";
}

bool fits_only_the_other_order(const RecordFile &file)
{
	const FileFacts &facts = file.facts();
	if (facts.kind != FileKind::regular)
		return false;
	std::int64_t whole = facts.length() - facts.length() % record_size;
	std::int64_t first = std::min(whole, block);
	// Keeps the two samples from overlapping: with 2000 records the second starts at record 1638
	// and holds 362. A file of one block or less leaves it empty.
	std::int64_t last_start = std::max(first, whole - block);
	std::vector<char> bytes(static_cast<std::size_t>(block));
	Tally t;
	for (auto [from, to] :
	    {std::pair{std::int64_t{0}, first}, std::pair{last_start, whole}}) {
		auto size = static_cast<std::size_t>(to - from);
		if (size == 0)
			continue;
		if (!read_at(file.descriptor(), bytes.data(), size,
		        facts.start + from))
			return false;
		tally(bytes.data(), size, t);
	}
	// all_there starts true, so without any_nonzero a file of zero times would pass.
	return t.any_nonzero && !t.any_here && t.all_there;
}

recordio::ByteOrder order_to_read(
    const RecordFile &file, std::optional<recordio::ByteOrder> given)
{
	if (given)
		return *given;
	if (!fits_only_the_other_order(file))
		return recordio::ByteOrder::native;
	recordio::ByteOrder other = recordio::other_byte_order();
	complain(file.name() + ": times read " + order_name(other) +
	    "-endian: they fit only that order; give --byte-order to choose");
	return other;
}

} // namespace loginrec
