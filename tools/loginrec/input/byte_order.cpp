#include "input/byte_order.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/io.hpp"
#include "layout.hpp"
#include "base/messages.hpp"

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
	bool any_read = false;  // a nonzero time plausible read one way
	bool all_other = true;  // every nonzero time plausible the other
	bool any_nonzero = false;
};

// The order that is not order, named for what it is.
recordio::ByteOrder opposite(recordio::ByteOrder order)
{
	using recordio::ByteOrder;
	bool big = order == ByteOrder::big ||
	    (order == ByteOrder::native &&
	        recordio::other_byte_order() == ByteOrder::little);
	return big ? ByteOrder::little : ByteOrder::big;
}

void tally(const char *bytes, std::size_t size, recordio::ByteOrder read,
    Tally &t)
{
	for (std::size_t at = 0; at + layout::record_size <= size;
	     at += layout::record_size) {
		std::int64_t as_read = recordio::record_time(bytes + at, read);
		if (as_read == 0)
			continue;
		t.any_nonzero = true;
		t.any_read |= plausible(as_read);
		t.all_other &= plausible(
		    recordio::record_time(bytes + at, opposite(read)));
	}
}

// Whether no time of the file's first and last blocks is plausible read
// in order, and every nonzero one is read the other way.
bool fits_only_the_opposite(const RecordFile &file, recordio::ByteOrder order)
{
	const FileFacts &facts = file.facts();
	if (facts.kind != FileKind::regular)
		return false;
	std::int64_t whole = facts.length() - facts.length() % record_size;
	std::int64_t first = std::min(whole, block);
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
		tally(bytes.data(), size, order, t);
	}
	return t.any_nonzero && !t.any_read && t.all_other;
}

} // namespace

const char *order_name(recordio::ByteOrder order)
{
	if (order == recordio::ByteOrder::native)
		order = recordio::other_byte_order() == recordio::ByteOrder::big
		    ? recordio::ByteOrder::little
		    : recordio::ByteOrder::big;
	return order == recordio::ByteOrder::big ? "big" : "little";
}

bool fits_only_the_other_order(const RecordFile &file)
{
	return fits_only_the_opposite(file, recordio::ByteOrder::native);
}

recordio::ByteOrder order_to_read(
    const RecordFile &file, std::optional<recordio::ByteOrder> given)
{
	if (given) {
		// As asked, but the user is told what the times say.
		if (fits_only_the_opposite(file, *given))
			complain(file.name() + ": times read " + order_name(*given) +
			    "-endian fall outside 1970-2106; the file looks " +
			    order_name(opposite(*given)) + "-endian");
		return *given;
	}
	if (!fits_only_the_other_order(file))
		return recordio::ByteOrder::native;
	recordio::ByteOrder other = recordio::other_byte_order();
	complain(file.name() + ": times read " + order_name(other) +
	    "-endian: they fit only that order; give --byte-order to choose");
	return other;
}

} // namespace loginrec
