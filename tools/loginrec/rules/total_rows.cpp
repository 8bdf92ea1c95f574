#include "rules/total_rows.hpp"

#include <algorithm>
#include <climits>
#include <fmt/format.h>
#include <numeric>
#include <set>
#include <string_view>

#include "base/failure.hpp"
#include "rules/hours.hpp"

namespace loginrec {
namespace {

// How many of the rows have time: the periods --zeros fills in have
// none.
std::size_t with_time(std::vector<TotalRow>::const_iterator from,
    std::vector<TotalRow>::const_iterator to)
{
	return static_cast<std::size_t>(std::count_if(
	    from, to, [](const TotalRow &r) { return r.tally.shown() > 0; }));
}

using Rows = std::vector<TotalRow>::iterator;

void by_total(Rows from, Rows to)
{
	std::stable_sort(from, to, [](const TotalRow &a, const TotalRow &b) {
		return a.tally.shown() > b.tally.shown();
	});
}

using Names = std::vector<std::string_view>;

// The names of the periods from the one that holds from to the one that
// holds to, in order, each made into store; an input failure past the
// keys' bound.
Names periods_between(std::int64_t from, std::int64_t to, Period period,
    Zone zone, std::deque<std::string> &store)
{
	Names names;
	for (std::int64_t t = period_start(from, period, zone); t <= to;) {
		if (names.size() >= most_usage_keys)
			fail_input(
			    fmt::format("more than {} periods to show with "
			                "--zeros; narrow the window",
			        most_usage_keys));
		names.push_back(
		    store.emplace_back(period_name(t, period, zone)));
		std::int64_t next = next_period_start(t, period, zone);
		if (next <= t)
			break;
		t = next;
	}
	return names;
}

// The names the one timed part of the key takes over the answer: those
// met, or with zeros every period or hour of the span, made into store.
class PeriodNames {
public:
	PeriodNames(const Arrangement &how,
	    std::optional<Totals::Counted> counted, TotalKey part,
	    std::deque<std::string> &store)
	{
		if (part == TotalKey::hour) {
			if (how.zeros)
				for (std::size_t h = 0; h < 24; h++)
					all_.push_back(
					    store.emplace_back(hour_name(h)));
			known_.insert(all_.begin(), all_.end());
			return;
		}
		Period period = *period_of(part);
		// Without a session, a window of two ends still has periods.
		if (!how.zeros ||
		    (!counted && !(how.window.since && how.window.until)))
			return;
		all_ = periods_between(
		    how.window.from(counted ? counted->first : 0),
		    how.window.to(counted ? counted->last : 0), period,
		    how.zone, store);
		known_.insert(all_.begin(), all_.end());
	}

	// The names of one run of keys, in order: those met, merged into
	// every period where zeros are asked for.
	Names with(const Names &met) const
	{
		if (all_.empty())
			return met;
		Names names = all_;
		for (std::string_view m : met)
			if (!known_.contains(m))
				names.push_back(m);
		return names;
	}

private:
	Names all_;
	std::set<std::string_view> known_;
};

// The tally of name among the sorted names met, or none.
Tally tally_among(const Names &met, const std::vector<const Tally *> &tallies,
    std::string_view name)
{
	auto at = std::lower_bound(met.begin(), met.end(), name);
	return at != met.end() && *at == name
	    ? *tallies[static_cast<std::size_t>(at - met.begin())]
	    : Tally{};
}

TotalAnswer one_part(const Keys &keys, const Arrangement &how,
    std::optional<Totals::Counted> counted)
{
	TotalAnswer answer;
	bool in_time = in_time_order(how.key[0]);
	Names met;
	std::vector<const Tally *> tallies;
	for (const auto &[key, tally] : keys) {
		met.push_back(key.first);
		tallies.push_back(&tally);
	}
	Names names = in_time
	    ? PeriodNames(how, counted, how.key[0], answer.filled_in).with(met)
	    : met;
	answer.rows.reserve(names.size());
	for (std::string_view name : names)
		answer.rows.push_back(
		    {RowParts(name), tally_among(met, tallies, name), false});
	if (!in_time || how.top)
		by_total(answer.rows.begin(), answer.rows.end());
	if (how.top && answer.rows.size() > *how.top) {
		answer.left_out = with_time(
		    answer.rows.begin() + static_cast<std::ptrdiff_t>(*how.top),
		    answer.rows.end());
		answer.rows.resize(*how.top);
	}
	return answer;
}

// A group of a two-part answer: its first part, its total, and where its
// rows lie among the pairs' rows.
struct Group {
	std::string_view key;
	Tally total;
	std::size_t from, to;
};

// The keys of a two-part answer by their first parts: each first part
// met, in order, and where its keys, which lie together, begin.
class Runs {
public:
	explicit Runs(const Keys &keys)
	{
		for (auto it = keys.begin(); it != keys.end(); ++it)
			if (firsts_.empty() ||
			    firsts_.back() != it->first.first) {
				firsts_.push_back(it->first.first);
				starts_.push_back(it);
			}
		starts_.push_back(keys.end());
	}

	const Names &firsts() const { return firsts_; }

	// The seconds of first's keys, in order, with their tallies.
	void seconds(std::string_view first, Names &met,
	    std::vector<const Tally *> &tallies) const
	{
		met.clear();
		tallies.clear();
		auto at =
		    std::lower_bound(firsts_.begin(), firsts_.end(), first);
		if (at == firsts_.end() || *at != first)
			return;
		auto i = static_cast<std::size_t>(at - firsts_.begin());
		for (auto it = starts_[i]; it != starts_[i + 1]; ++it) {
			met.push_back(it->first.second);
			tallies.push_back(&it->second);
		}
	}

private:
	Names firsts_;
	std::vector<Keys::const_iterator> starts_;
};

// Of two parts, each session counted once in a group: the totals of the
// first part alone.
TotalAnswer two_parts(const Keys &keys, const Keys &group_totals,
    const Arrangement &how, std::optional<Totals::Counted> counted)
{
	TotalAnswer answer;
	std::optional<std::size_t> timed = how.key.timed_part();
	std::optional<PeriodNames> periods;
	if (timed)
		periods.emplace(
		    how, counted, how.key[*timed], answer.filled_in);
	bool first_in_time = in_time_order(how.key[0]);
	bool second_in_time = in_time_order(how.key[1]);
	// The groups in the order of their first parts, each with its
	// seconds in the order of theirs.
	const Runs runs(keys);
	Names firsts =
	    timed == 0 ? periods->with(runs.firsts()) : runs.firsts();
	std::vector<Group> groups;
	std::vector<TotalRow> pairs;
	pairs.reserve(keys.size());
	Names met;
	std::vector<const Tally *> tallies;
	for (std::string_view first : firsts) {
		auto group = group_totals.find(first);
		Group g{first,
		    group == group_totals.end() ? Tally{} : group->second,
		    pairs.size(), pairs.size()};
		runs.seconds(first, met, tallies);
		for (std::string_view second :
		    timed == 1 ? periods->with(met) : met) {
			if (pairs.size() >= most_usage_keys)
				fail_input(fmt::format(
				    "more than {} keys to show with "
				    "--zeros; narrow the window or the "
				    "filters",
				    most_usage_keys));
			pairs.push_back({RowParts(first, second),
			    tally_among(met, tallies, second), false});
		}
		g.to = pairs.size();
		if (!second_in_time)
			by_total(
			    pairs.begin() + static_cast<std::ptrdiff_t>(g.from),
			    pairs.end());
		groups.push_back(g);
	}
	if (!first_in_time || how.top)
		std::stable_sort(groups.begin(), groups.end(),
		    [](const Group &a, const Group &b) {
			    return a.total.shown() > b.total.shown();
		    });
	if (how.top && groups.size() > *how.top) {
		answer.left_out = static_cast<std::size_t>(std::count_if(
		    groups.begin() + static_cast<std::ptrdiff_t>(*how.top),
		    groups.end(),
		    [](const Group &g) { return g.total.shown() > 0; }));
		groups.resize(*how.top);
	}
	answer.rows.reserve(std::accumulate(groups.begin(), groups.end(),
	    groups.size(),
	    [](std::size_t n, const Group &g) { return n + g.to - g.from; }));
	for (const Group &g : groups) {
		answer.rows.insert(answer.rows.end(),
		    pairs.begin() + static_cast<std::ptrdiff_t>(g.from),
		    pairs.begin() + static_cast<std::ptrdiff_t>(g.to));
		answer.rows.push_back({RowParts(g.key), g.total, true});
	}
	return answer;
}

} // namespace

TotalAnswer arrange(Totals &totals, const Arrangement &how)
{
	const Keys &keys = totals.keys();
	return how.key.size() == 1
	    ? one_part(keys, how, totals.counted())
	    : two_parts(keys, *totals.groups(), how, totals.counted());
}

} // namespace loginrec
