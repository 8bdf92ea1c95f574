// Connect time summed per key: each session clipped to a window and its
// seconds added to its user's, line's or host's total, or to each day
// it spans.  Only the table of keys and the points where the days the
// sessions cover change are held, both bounded.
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

	// Every session's, once they are all added.
	const std::map<std::string, Tally, std::less<>> &keys();
	// Every session counted once, however many keys it counts under.
	const Tally &all() const { return all_; }

private:
	void count_days(std::int64_t start, std::int64_t end);
	std::int64_t day_piece_start(std::int64_t t, std::int64_t floor) const;
	void cover(std::int64_t at, bool starting);
	void count_whole_days();
	void count_on_day(std::int64_t t, std::optional<std::int64_t> seconds);
	void count(std::string_view key, std::optional<std::int64_t> seconds,
	    std::int64_t sessions);
	Tally &tally_of(std::string_view key);
	[[noreturn]] static void fail_too_many_keys();

	TotalKey key_;
	const Window &window_;
	Zone zone_;
	std::map<std::string, Tally, std::less<>> keys_;
	// The whole days of the sessions counted so far, not yet in keys_:
	// at the start of a day, how many sessions start to cover it and how
	// many stop, the day before being their last whole one.
	struct Covering {
		std::int64_t starting = 0, ending = 0;
	};
	std::map<std::int64_t, Covering> whole_days_;
	std::int64_t last_day_ = 0;
	Tally *last_day_tally_ = nullptr;
	Tally all_;
};

} // namespace loginrec
