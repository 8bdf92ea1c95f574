// Connect time summed per key: each session clipped to a window and its
// seconds added to its key's total.  A key is one part or two, in the
// order given: the session's user, line or host, and the day, ISO week
// or month each piece of it lies in, cut where those periods change.
// Only the table of keys and the points where the periods the sessions
// cover change are held, both bounded.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/calendar.hpp"
#include "base/choice.hpp"
#include "base/periods.hpp"
#include "recordio/layout.hpp"
#include "rules/bounds.hpp"
#include "rules/selection.hpp"
#include "rules/session.hpp"

namespace loginrec {

enum class TotalKey { user, day, week, month, line, host, hour, machine };

// The words of the parts of a key, as --by takes them and the header,
// JSON and CSV name them.
inline constexpr Choice<TotalKey> total_key_choices[] = {
    {"user", TotalKey::user, "Per user name"},
    {"day", TotalKey::day, "Per calendar day"},
    {"week", TotalKey::week, "Per ISO week, Monday first"},
    {"month", TotalKey::month, "Per calendar month"},
    {"line", TotalKey::line, "Per terminal line"},
    {"host", TotalKey::host, "Per remote host"},
    {"hour", TotalKey::hour, "Per hour of the day, over the window"},
    {"machine", TotalKey::machine,
        "Per machine of a fleet (--machines or --machine)"}};

// The period of the calendar a part of a key is, if it is one.
std::optional<Period> period_of(TotalKey part);
// Whether a part is a field of the records, user, line or host.
bool is_field(TotalKey part);
// Whether the keys of a part are times, shown in their order: a period,
// or the hour of the day.
bool in_time_order(TotalKey part);

// What usage sums per: one part or two, in the order --by gives them,
// none twice.  The run holds it once; the totals, their arrangement and
// their text refer to it.
struct KeyParts {
	std::vector<TotalKey> parts = {TotalKey::user};

	std::size_t size() const { return parts.size(); }
	TotalKey operator[](std::size_t i) const { return parts[i]; }
	// Which part is a period, if one is.
	std::optional<std::size_t> period_part() const;
	// Which part is in time order, a period or the hour, if one is.
	std::optional<std::size_t> timed_part() const;
};

// A key of the answer: its first part, and its second where there are
// two.  The keys of one first part sort together.
struct Key {
	std::string first, second;

	bool operator==(const Key &) const = default;
	bool operator<(const Key &other) const
	{
		return std::tie(first, second) <
		    std::tie(other.first, other.second);
	}
};

// Orders keys, and finds a key of one part by its text alone, as a
// field lies in a record, with no key built.
struct KeyOrder {
	using is_transparent = void;
	bool operator()(const Key &a, const Key &b) const { return a < b; }
	bool operator()(const Key &a, std::string_view b) const
	{
		return a.first < b;
	}
	bool operator()(std::string_view a, const Key &b) const
	{
		return a < b.first || (a == b.first && !b.second.empty());
	}
};

// Seconds summed, or none once the sum does not fit in 64 bits (hostile
// or corrupt times): a clamped number would read as exact.
struct Tally {
	std::optional<std::int64_t> seconds = 0;
	std::int64_t sessions = 0;

	void add(std::optional<std::int64_t> more);
	// For the bars and the order: an overflow is the most there is.
	std::int64_t shown() const { return seconds.value_or(INT64_MAX); }
};

using Keys = std::map<Key, Tally, KeyOrder>;

class Totals {
public:
	// Periods are zone's.
	Totals(const KeyParts &key, const Window &window, Zone zone,
	    std::size_t most_keys = most_usage_keys);

	// In a fleet's run, the machine the sessions to come are from; name
	// outlives them.
	void from_machine(std::string_view name);

	// The session s from start to end; false when none of it lies in the
	// window.  Throws an input failure past most_keys keys, the groups
	// of a two-part key's first parts counted too.
	bool add(const Session &s, std::int64_t start, std::int64_t end);

	// Every session's, once they are all added.
	const Keys &keys();
	// Every session counted once, however many keys it counts under.
	const Tally &all() const { return all_; }
	// For a key of two parts, the totals of its first part alone: each
	// session counted once in each group it has time in.
	const Keys *groups();
	// The first instant and the last counted, if any.
	struct Counted {
		std::int64_t first, last;
	};
	std::optional<Counted> counted() const { return counted_; }

private:
	// The parts of the key that are not times, in order: the record's
	// fields, and the machine.
	Key fields_of(const char *record) const;
	// The key of a piece of a session that starts at t.
	Key key_at(const Key &fields, std::int64_t t) const;
	std::int64_t next_cut(std::int64_t t) const;
	std::int64_t piece_start(std::int64_t t, std::int64_t floor) const;

	void count_pieces(
	    const Key &fields, std::int64_t start, std::int64_t end);
	void count_piece(const Key &fields, std::int64_t t,
	    std::optional<std::int64_t> seconds);
	void cover(const Key &fields, std::int64_t at, bool starting);
	void count_whole_pieces();
	void count_hours(
	    const Key &fields, std::int64_t start, std::int64_t end);
	void count_piece_at_hour(const Key &fields, std::size_t hour,
	    std::optional<std::int64_t> seconds);
	// A key of one part found by its field as it lies in record, or any
	// key.
	Tally &tally_of(const char *record, const recordio::layout::Field &f);
	Tally &tally_of(const Key &key);
	Keys::iterator added(Key key);
	[[noreturn]] void fail_too_many_keys() const;

	const KeyParts &key_;
	// The first part alone, for a key of two.
	KeyParts group_key_;
	std::unique_ptr<Totals> groups_;
	std::vector<Period> periods_;
	std::optional<std::size_t> hour_part_;
	// The days of sessions looked at for their hours on the local clock,
	// bounded as the keys are.
	std::int64_t days_looked_ = 0;
	const Window &window_;
	Zone zone_;
	std::string_view machine_;
	std::size_t most_keys_;
	Keys keys_;
	Tally all_;
	std::optional<Counted> counted_;
	// The whole pieces of the sessions counted so far, not yet in keys_,
	// for each value of the key's fields: at the start of a piece, how
	// many sessions start to cover it and how many stop, the piece before
	// being their last whole one.
	struct Covering {
		std::int64_t starting = 0, ending = 0;
	};
	std::map<Key, std::map<std::int64_t, Covering>> whole_pieces_;
	std::size_t whole_points_ = 0;
	// The tally of the last piece counted, for the next: sessions come in
	// order of time, most of a period's together.
	Key last_fields_;
	std::int64_t last_day_ = 0;
	Tally *last_tally_ = nullptr;
	// The keys found last, each at a hash of its text: a history comes
	// back to the same few hundred users, lines or hosts again and again,
	// and a hit spares the walk down keys_, whose entries stay where they
	// are.  A field is known by its words: its bytes up to its first
	// zero, zero-padded to 16.
	struct FoundField {
		std::array<std::uint64_t, 2> words{};
		Tally *tally = nullptr;
	};
	struct FoundKey {
		const Key *key = nullptr;
		Tally *tally = nullptr;
	};
	std::vector<FoundField> found_fields_ = std::vector<FoundField>(4096);
	std::vector<FoundKey> found_keys_ = std::vector<FoundKey>(4096);
};

} // namespace loginrec
