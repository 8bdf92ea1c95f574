#include "rules/pairing.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/failure.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

} // namespace

// The lines in use are written down every most_lines_ records.
Pairing::Pairing(Earlier earlier, std::size_t most_lines)
    : earlier_(std::move(earlier)), most_lines_(most_lines),
      look_back_at_(most_lines + 1)
{}

void Pairing::fail_too_many_lines() const
{
	fail_input(fmt::format("more than {} lines in use at once, more than "
	                       "any system has",
	    most_lines_));
}

void Pairing::remember(std::uint64_t line, Pending p)
{
	pending_.add(line, p);
	if (pending_.size() < look_back_at_)
		return;
	keep_only_lines_in_use();
	// At least half the bound again before the next look back, so that
	// looking back costs a bounded share of the walk.
	look_back_at_ = written_down_
	    ? SIZE_MAX
	    : std::max(most_lines_ + 1, 2 * pending_.size());
}

void Pairing::keep_only_lines_in_use()
{
	if (!look_back_for_lines_in_use()) {
		write_down_lines_in_use();
		keep_the_lines_written_down();
	}
}

void Pairing::keep_only(const std::vector<std::uint64_t> &lines)
{
	if (lines.size() > most_lines_)
		fail_too_many_lines();
	std::vector<std::pair<std::uint64_t, Pending>> kept;
	for (std::uint64_t key : lines)
		if (Pending *p = pending_.find(key))
			kept.emplace_back(key, *p);
	pending_.clear();
	for (const auto &[key, pending] : kept)
		pending_.add(key, pending);
}

// A line's entry serves only a login on it before the next record on it
// that comes (a logout replaces the entry) and before the system event
// that ends everything earlier: so the earlier records are read, newest
// first, up to such an event, and each line keeps its entry only when
// the first record on it met is a login.  False when that reads past a
// few times the bound before it can tell.
bool Pairing::look_back_for_lines_in_use()
{
	const std::size_t farthest = 4 * most_lines_;
	// For each place of the table: 0 unknown, 1 keep, 2 drop.
	std::vector<char> verdict(pending_.room(), 0);
	std::size_t unknown = pending_.size(), read = 0;
	earlier_.newest_first([&](const char *record) {
		if (++read > farthest)
			return false;
		std::string_view line =
		    recordio::field_view(record, layout::line);
		std::string_view name =
		    recordio::field_view(record, layout::name);
		if (line == system_line)
			return !ends_every_session(line, name);
		Pending *entry = pending_.find(record_line_key(record));
		if (entry == nullptr)
			return true;
		std::size_t place = pending_.place_of(entry);
		if (verdict[place] == 0) {
			verdict[place] = name.empty() ? 2 : 1;
			unknown--;
		}
		return unknown != 0;
	});
	if (read > farthest)
		return false;
	std::vector<std::uint64_t> kept;
	pending_.each(
	    [&](std::uint64_t line, const Pending &, std::size_t place) {
		    if (verdict[place] == 1)
			    kept.push_back(line);
	    });
	keep_only(kept);
	return true;
}

// The same rule in file order: a line is in use where its last record,
// since the last reboot or shutdown, is a login.  Written down before
// every most_lines_-th record from the start, and for the
// records still to come as a whole: each list of lines, then its count.
void Pairing::write_down_lines_in_use()
{
	written_down_ = earlier_.spill();
	Spill &out = *written_down_;
	std::vector<std::uint64_t> in_use;
	std::unordered_map<std::uint64_t, std::size_t, LineHash>
	    at; // in in_use
	auto write_down = [&] {
		if (in_use.size() > most_lines_)
			fail_too_many_lines();
		out.put({reinterpret_cast<const char *>(in_use.data()),
		    in_use.size() * sizeof(std::uint64_t)});
		std::uint64_t count = in_use.size();
		out.put({reinterpret_cast<const char *>(&count), sizeof count});
	};
	auto erase = [&](std::uint64_t key) {
		auto it = at.find(key);
		if (it == at.end())
			return;
		std::size_t i = it->second;
		at.erase(it);
		if (i + 1 != in_use.size()) {
			in_use[i] = in_use.back();
			at[in_use[i]] = i;
		}
		in_use.pop_back();
	};
	std::size_t seen = 0;
	earlier_.oldest_first([&](const char *record) {
		if (seen > 0 && seen % most_lines_ == 0)
			write_down();
		seen++;
		std::string_view line =
		    recordio::field_view(record, layout::line);
		std::string_view name =
		    recordio::field_view(record, layout::name);
		if (ends_every_session(line, name)) {
			in_use.clear();
			at.clear();
		} else if (line != system_line && !clock_record(line)) {
			std::uint64_t key = record_line_key(record);
			if (name.empty())
				erase(key);
			else if (at.emplace(key, in_use.size()).second)
				in_use.push_back(key);
		}
		return true;
	});
	write_down();
	out.finish();
	to_come_ = seen;
	next_point_ = seen == 0 ? 0 : (seen - 1) / most_lines_ * most_lines_;
}

// The list written down last of those still to read, back from the end.
void Pairing::keep_the_lines_written_down()
{
	std::uint64_t count = 0;
	if (!written_down_->take_back(
	        reinterpret_cast<char *>(&count), sizeof count) ||
	    count > most_lines_)
		fail_system("temporary file", EIO);
	std::vector<std::uint64_t> lines(count);
	if (!written_down_->take_back(reinterpret_cast<char *>(lines.data()),
	        lines.size() * sizeof(std::uint64_t)))
		fail_system("temporary file", EIO);
	keep_only(lines);
}

std::optional<Session> Pairing::take_earlier(
    const char *record, std::int64_t time)
{
	if (written_down_)
		to_come_--;
	std::optional<Session> s = pair(record, time);
	// Past each point the lines in use were written down for, they are
	// those of the records still to come.
	if (written_down_ && next_point_ > 0 && to_come_ == next_point_) {
		keep_the_lines_written_down();
		next_point_ -= most_lines_;
	}
	return s;
}

std::optional<Session> Pairing::pair(const char *record, std::int64_t time)
{
	std::string_view line = recordio::field_view(record, layout::line);
	std::string_view name = recordio::field_view(record, layout::name);
	// Made where it is returned, not copied there.
	std::optional<Session> made;
	Session &s = made.emplace();
	if (clock_record(line) ||
	    (line == system_line && !ends_every_session(line, name))) {
		// An event of its own, a change of the clock or of the run
		// level: it neither opens nor ends a session.
		s.event = s.system = true;
	} else if (line == system_line) {
		s.system = true;
		if (name == "reboot") {
			// Its boot ends at the next reboot or shutdown, if any.
			s.end = system_ ? system_->end : End::running;
			s.end_time = system_ ? system_->time : 0;
		} else {
			s.event = true;
		}
		// Nothing before it lasts past it.
		pending_.clear();
		system_ =
		    Pending{name == "reboot" ? End::crash : End::down, time};
	} else {
		std::uint64_t key = record_line_key(record);
		Pending *pending = pending_.find(key);
		if (name.empty()) {
			if (pending != nullptr)
				*pending = {End::logout, time};
			else
				remember(key, {End::logout, time});
			made.reset();
			return made;
		}
		const Pending *next = pending;
		if (next == nullptr && system_)
			next = &*system_;
		if (next != nullptr) {
			s.end = next->end;
			s.end_time = next->time;
		}
		if (pending != nullptr)
			*pending = {End::gone, time};
		else
			remember(key, {End::gone, time});
	}
	std::memcpy(s.record.data(), record, s.record.size());
	s.login = time;
	return made;
}

} // namespace loginrec
