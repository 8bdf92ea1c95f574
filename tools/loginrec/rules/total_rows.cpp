#include "rules/total_rows.hpp"

#include <algorithm>
#include <climits>
#include <fmt/format.h>
#include <map>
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

void by_total(std::vector<TotalRow> &rows)
{
	std::stable_sort(
	    rows.begin(), rows.end(), [](const TotalRow &a, const TotalRow &b) {
		    return a.tally.shown() > b.tally.shown();
	    });
}

// The names of the periods from the one that holds from to the one that
// holds to, in order; an input failure past the keys' bound.
std::vector<std::string> periods_between(
    std::int64_t from, std::int64_t to, Period period, Zone zone)
{
	std::vector<std::string> names;
	for (std::int64_t t = period_start(from, period, zone); t <= to;) {
		if (names.size() >= most_usage_keys)
			fail_input(
			    fmt::format("more than {} periods to show with "
			                "--zeros; narrow the window",
			        most_usage_keys));
		names.push_back(period_name(t, period, zone));
		std::int64_t next = next_period_start(t, period, zone);
		if (next <= t)
			break;
		t = next;
	}
	return names;
}

// The names the one period part of the key takes over the answer: those
// met, or with zeros every period of the span.
class PeriodNames {
public:
	PeriodNames(const Arrangement &how,
	    std::optional<Totals::Counted> counted, TotalKey part)
	{
		if (part == TotalKey::hour) {
			if (how.zeros)
				for (std::size_t h = 0; h < 24; h++)
					all_.push_back(hour_name(h));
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
		    how.zone);
		known_.insert(all_.begin(), all_.end());
	}

	// The names of one run of keys, in order: those met, merged into
	// every period where zeros are asked for.
	std::vector<std::string> with(const std::vector<std::string> &met) const
	{
		if (all_.empty())
			return met;
		std::vector<std::string> names = all_;
		for (const std::string &m : met)
			if (!known_.contains(m))
				names.push_back(m);
		return names;
	}

private:
	std::vector<std::string> all_;
	std::set<std::string, std::less<>> known_;
};

TotalAnswer one_part(const Keys &keys, const Arrangement &how,
    std::optional<Totals::Counted> counted)
{
	TotalAnswer answer;
	bool in_time = in_time_order(how.key[0]);
	std::vector<std::string> met;
	for (const auto &[key, tally] : keys)
		met.push_back(key.first);
	std::vector<std::string> names =
	    in_time ? PeriodNames(how, counted, how.key[0]).with(met) : met;
	for (const std::string &name : names) {
		auto it = keys.find(std::string_view(name));
		answer.rows.push_back(
		    {{name}, it == keys.end() ? Tally{} : it->second, false});
	}
	if (!in_time || how.top)
		by_total(answer.rows);
	if (how.top && answer.rows.size() > *how.top) {
		answer.left_out = with_time(
		    answer.rows.begin() + static_cast<std::ptrdiff_t>(*how.top),
		    answer.rows.end());
		answer.rows.resize(*how.top);
	}
	return answer;
}

struct Group {
	std::string key;
	Tally total;
	std::vector<TotalRow> rows;
};

// Of two parts, each session counted once in a group: the totals of the
// first part alone.
TotalAnswer two_parts(const Keys &keys, const Keys &group_totals,
    const Arrangement &how, std::optional<Totals::Counted> counted)
{
	std::optional<std::size_t> timed = how.key.timed_part();
	std::optional<PeriodNames> periods;
	if (timed)
		periods.emplace(how, counted, how.key[*timed]);
	bool first_in_time = in_time_order(how.key[0]);
	bool second_in_time = in_time_order(how.key[1]);
	// The groups in the order of their first parts, each with its
	// seconds in the order of theirs.
	std::vector<std::string> firsts;
	std::map<std::string, std::vector<std::string>, std::less<>> seconds;
	for (const auto &[key, tally] : keys) {
		if (firsts.empty() || firsts.back() != key.first)
			firsts.push_back(key.first);
		seconds[key.first].push_back(key.second);
	}
	if (timed == 0)
		firsts = periods->with(firsts);
	std::vector<Group> groups;
	std::size_t pairs = 0;
	for (const std::string &first : firsts) {
		auto group = group_totals.find(std::string_view(first));
		Group g{first,
		    group == group_totals.end() ? Tally{} : group->second, {}};
		const std::vector<std::string> &met = seconds[first];
		for (const std::string &second :
		    timed == 1 ? periods->with(met) : met) {
			if (++pairs > most_usage_keys)
				fail_input(fmt::format(
				    "more than {} keys to show with "
				    "--zeros; narrow the window or the "
				    "filters",
				    most_usage_keys));
			auto it = keys.find(Key{first, second});
			Tally t = it == keys.end() ? Tally{} : it->second;
			g.rows.push_back({{first, second}, t, false});
		}
		if (!second_in_time)
			by_total(g.rows);
		groups.push_back(std::move(g));
	}
	if (!first_in_time || how.top)
		std::stable_sort(groups.begin(), groups.end(),
		    [](const Group &a, const Group &b) {
			    return a.total.shown() > b.total.shown();
		    });
	TotalAnswer answer;
	if (how.top && groups.size() > *how.top) {
		answer.left_out = static_cast<std::size_t>(std::count_if(
		    groups.begin() + static_cast<std::ptrdiff_t>(*how.top),
		    groups.end(),
		    [](const Group &g) { return g.total.shown() > 0; }));
		groups.resize(*how.top);
	}
	for (Group &g : groups) {
		for (TotalRow &r : g.rows)
			answer.rows.push_back(std::move(r));
		answer.rows.push_back({{g.key}, g.total, true});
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
