// An entry for each terminal line, found by the line's bytes taken as a
// number: an open-addressed table that grows as lines come and is
// cleared in the time of its entries, since a history clears it at every
// reboot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loginrec {

// A line's number spread over every bit of a std::size_t.  The bytes of
// a short line lie in the number's high bits, which a std::size_t of 32
// bits would drop: std::hash would give every such line one place.
struct LineHash {
	std::size_t operator()(std::uint64_t key) const noexcept
	{
		key ^= key >> 33;
		key *= 0xff51afd7ed558ccdULL;
		key ^= key >> 33;
		return static_cast<std::size_t>(key);
	}
};

template <typename Entry> class LineTable {
public:
	LineTable() : keys_(64), values_(64), used_(64) {}

	Entry *find(std::uint64_t line)
	{
		std::size_t mask = keys_.size() - 1;
		for (std::size_t i = slot_of(line, mask);; i = (i + 1) & mask) {
			if (!used_[i])
				return nullptr;
			if (keys_[i] == line)
				return &values_[i];
		}
	}

	// For a line that has no entry yet.
	void add(std::uint64_t line, Entry entry)
	{
		if (2 * (filled_.size() + 1) > keys_.size())
			grow();
		std::size_t mask = keys_.size() - 1;
		std::size_t i = slot_of(line, mask);
		while (used_[i])
			i = (i + 1) & mask;
		used_[i] = true;
		keys_[i] = line;
		values_[i] = entry;
		filled_.push_back(i);
	}

	void clear()
	{
		for (std::size_t i : filled_)
			used_[i] = false;
		filled_.clear();
	}

	std::size_t size() const { return filled_.size(); }
	// Where an entry lies among room() places, for facts kept beside it.
	std::size_t place_of(const Entry *entry) const
	{
		return static_cast<std::size_t>(entry - values_.data());
	}
	std::size_t room() const { return values_.size(); }

	// Calls each(line, entry, place) for every entry, in the order added.
	template <typename Each> void each(Each each) const
	{
		for (std::size_t i : filled_)
			each(keys_[i], values_[i], i);
	}

private:
	static std::size_t slot_of(std::uint64_t key, std::size_t mask)
	{
		std::size_t hash = LineHash{}(key);
		return hash & mask;
	}

	void grow()
	{
		std::vector<std::uint64_t> keys = std::move(keys_);
		std::vector<Entry> values = std::move(values_);
		std::vector<std::size_t> filled = std::move(filled_);
		keys_.assign(2 * keys.size(), 0);
		values_.assign(keys_.size(), Entry{});
		used_.assign(keys_.size(), false);
		filled_.clear();
		for (std::size_t i : filled)
			add(keys[i], values[i]);
	}

	std::vector<std::uint64_t> keys_;
	std::vector<Entry> values_;
	std::vector<bool> used_;
	std::vector<std::size_t> filled_; // the used places, for clear()
};

} // namespace loginrec
