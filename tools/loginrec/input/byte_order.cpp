#include "input/byte_order.hpp"

#include <cstdint>
#include <string>

#include "recordio/layout.hpp"
#include "rules/plausible_time.hpp"

namespace loginrec {
namespace {

using recordio::ByteOrder;

// The all_ flags start true and stay so when nothing is counted, so they mean something only
// together with any_nonzero.
struct Tally {
	bool any_nonzero = false;
	bool any_here = false, all_here = true;   // in this host's order
	bool any_there = false, all_there = true; // in the other

	void count(const char *record)
	{
		std::int64_t here =
		    recordio::record_time(record, ByteOrder::native);
		// Zero reads the same in both orders and tells nothing.
		if (here == 0)
			return;
		bool there = plausible_time(recordio::record_time(
		    record, recordio::other_byte_order()));
		any_nonzero = true;
		any_here |= plausible_time(here);
		all_here &= plausible_time(here);
		any_there |= there;
		all_there &= there;
	}
};

bool is_this_hosts(ByteOrder order)
{
	return order == ByteOrder::native ||
	    order != recordio::other_byte_order();
}

} // namespace

TimesFit judge_times(std::string_view first, std::string_view last)
{
	constexpr std::size_t record = recordio::layout::record_size;
	Tally t;
	for (std::string_view block : {first, last})
		for (std::size_t at = 0; at + record <= block.size();
		     at += record)
			t.count(block.data() + at);
	// One time that fits neither order, such as -5, clears both all_ flags and leaves the answer
	// at either.
	if (t.any_nonzero && !t.any_here && t.all_there)
		return TimesFit::other_only;
	if (t.any_nonzero && !t.any_there && t.all_here)
		return TimesFit::this_host;
	return TimesFit::either;
}

bool fits_only_the_other_order(const Source &file)
{
	return file.times_fit() == TimesFit::other_only;
}

OrderRead order_to_read(const Source &file, std::optional<ByteOrder> given)
{
	if (given) {
		// As asked, but the user is told what the times say.
		TimesFit against = is_this_hosts(*given) ? TimesFit::other_only
		                                         : TimesFit::this_host;
		if (file.times_fit() == against)
			return {*given, OrderNote{file.name(), *given, true}};
		return {*given, std::nullopt};
	}
	if (!fits_only_the_other_order(file))
		return {ByteOrder::native, std::nullopt};
	ByteOrder other = recordio::other_byte_order();
	return {other, OrderNote{file.name(), other, false}};
}

} // namespace loginrec
