#include "rules/pairing.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>

#include "base/failure.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr std::string_view system_line = "~";

// The lines of a change of the clock: the time before it, and after.
bool clock_line(std::string_view line)
{
	return line == "|" || line == "{" || line == "}";
}

// The line as a number: its bytes up to the first zero, zero-padded, so
// that what follows a terminator does not tell two lines apart.
std::uint64_t line_key(std::string_view line)
{
	static_assert(layout::line.width == sizeof(std::uint64_t));
	unsigned char bytes[sizeof(std::uint64_t)] = {};
	std::memcpy(bytes, line.data(), line.size());
	return std::accumulate(std::begin(bytes), std::end(bytes),
	    std::uint64_t{0},
	    [](std::uint64_t key, unsigned char b) { return key << 8 | b; });
}

std::size_t slot_of(std::uint64_t key, std::size_t mask)
{
	key ^= key >> 33;
	key *= 0xff51afd7ed558ccdULL;
	key ^= key >> 33;
	return static_cast<std::size_t>(key) & mask;
}

} // namespace

Pairing::Pairing(LookBack look_back)
    : keys_(64), values_(64), used_(64), look_back_(std::move(look_back)),
      look_back_at_(most_lines_at_once + 1)
{}

Pairing::Pending *Pairing::find(std::uint64_t line)
{
	std::size_t mask = keys_.size() - 1;
	for (std::size_t i = slot_of(line, mask);; i = (i + 1) & mask) {
		if (!used_[i])
			return nullptr;
		if (keys_[i] == line)
			return &values_[i];
	}
}

void Pairing::set(std::uint64_t line, Pending p)
{
	if (Pending *known = find(line))
		*known = p;
	else
		add(line, p);
}

void Pairing::add(std::uint64_t line, Pending p)
{
	if (2 * (filled_.size() + 1) > keys_.size())
		grow();
	std::size_t mask = keys_.size() - 1;
	std::size_t i = slot_of(line, mask);
	while (used_[i])
		i = (i + 1) & mask;
	used_[i] = true;
	keys_[i] = line;
	values_[i] = p;
	filled_.push_back(i);
	if (filled_.size() < look_back_at_)
		return;
	keep_only_lines_in_use();
	if (filled_.size() > most_lines_at_once)
		fail_input("more than " + std::to_string(most_lines_at_once) +
		    " lines in use at once, more than any system has");
	// At least half the bound again before the next look back, so that
	// looking back costs a bounded share of the walk.
	look_back_at_ = std::max(most_lines_at_once + 1, 2 * filled_.size());
}

void Pairing::grow()
{
	std::vector<std::uint64_t> keys = std::move(keys_);
	std::vector<Pending> values = std::move(values_);
	std::vector<std::size_t> filled = std::move(filled_);
	keys_.assign(2 * keys.size(), 0);
	values_.assign(keys_.size(), {});
	used_.assign(keys_.size(), false);
	filled_.clear();
	for (std::size_t i : filled)
		add(keys[i], values[i]);
}

// A line's entry serves only a login on it before the next record on it
// that comes (a logout replaces the entry) and before the system event
// that ends everything earlier: so the earlier records are read, newest
// first, up to such an event, and each line keeps its entry only when the
// first record on it met is a login.
void Pairing::keep_only_lines_in_use()
{
	std::vector<char> verdict(keys_.size(), 0); // 0 unknown, 1 keep, 2 drop
	std::size_t unknown = filled_.size();
	look_back_([&](const char *record) {
		std::string_view line =
		    recordio::field_view(record, layout::line);
		std::string_view name =
		    recordio::field_view(record, layout::name);
		if (line == system_line)
			return name != "reboot" && name != "shutdown";
		std::uint64_t key = line_key(line);
		Pending *entry = find(key);
		if (entry == nullptr)
			return true;
		auto slot = static_cast<std::size_t>(entry - values_.data());
		if (verdict[slot] == 0) {
			verdict[slot] = name.empty() ? 2 : 1;
			unknown--;
		}
		return unknown != 0;
	});
	std::vector<std::pair<std::uint64_t, Pending>> kept;
	for (std::size_t i : filled_)
		if (verdict[i] == 1)
			kept.emplace_back(keys_[i], values_[i]);
	clear();
	look_back_at_ = SIZE_MAX; // no looking back while the table is refilled
	for (const auto &[key, pending] : kept)
		add(key, pending);
}

void Pairing::clear()
{
	for (std::size_t i : filled_)
		used_[i] = false;
	filled_.clear();
}

std::optional<Session> Pairing::take_earlier(
    const char *record, std::int64_t time)
{
	std::string_view line = recordio::field_view(record, layout::line);
	std::string_view name = recordio::field_view(record, layout::name);
	Session s;
	if (clock_line(line)) {
		// An event of its own: it neither opens nor ends a session.
		s.event = s.system = true;
	} else if (line == system_line) {
		if (name != "reboot" && name != "shutdown")
			return std::nullopt;
		s.system = true;
		if (name == "reboot") {
			// Its boot ends at the next reboot or shutdown, if any.
			s.end = system_ ? system_->end : End::running;
			s.end_time = system_ ? system_->time : 0;
		} else {
			s.event = true;
		}
		// Nothing before it lasts past it.
		clear();
		system_ =
		    Pending{name == "reboot" ? End::crash : End::down, time};
	} else {
		std::uint64_t key = line_key(line);
		if (name.empty()) {
			set(key, {End::logout, time});
			return std::nullopt;
		}
		Pending *pending = find(key);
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
			add(key, {End::gone, time});
	}
	std::memcpy(s.record.data(), record, s.record.size());
	s.login = time;
	return s;
}

} // namespace loginrec
