// Connect time summed per key: each session clipped to a window and its
// seconds added to its user's, line's or host's total, or to each day
// it spans.  Only the table of keys is held, bounded.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.hpp"
#include "rules/bounds.hpp"
#include "rules/selection.hpp"
#include "rules/session.hpp"

namespace loginrec {

inline constexpr std::size_t most_usage_keys = most_held;

enum class TotalKey { user, day, line, host };

// Seconds summed, or none once the sum does not fit in 64 bits (hostile
// or corrupt times): a clamped number would read as exact.
struct Tally {
	std::optional<std::int64_t> seconds = 0;
	std::int64_t sessions = 0;

	void add(std::optional<std::int64_t> more);
	// For the bars and the order: an overflow is the most there is.
	std::int64_t shown() const { return seconds.value_or(INT64_MAX); }
};

class Totals {
public:
	// Days are zone's.
	Totals(TotalKey key, const Window &window, Zone zone)
	    : key_(key), window_(window), zone_(zone)
	{}

	// The session s from start to end; false when none of it lies in the
	// window.  Throws an input failure past most_usage_keys keys.
	bool add(const Session &s, std::int64_t start, std::int64_t end);

	const std::map<std::string, Tally, std::less<>> &keys() const
	{
		return keys_;
	}
	// Every session counted once, however many keys it counts under.
	const Tally &all() const { return all_; }

private:
	void count(std::string_view key, std::int64_t start, std::int64_t end);

	TotalKey key_;
	const Window &window_;
	Zone zone_;
	std::map<std::string, Tally, std::less<>> keys_;
	Tally all_;
};

} // namespace loginrec
