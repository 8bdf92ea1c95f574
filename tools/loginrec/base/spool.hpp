// Bytes a command puts aside and takes back last first: a Spill.  The
// Spool holds them in a file of the tool's own that has no name (so
// nothing is left whatever stops the tool), a block of memory used
// however many there are; a MemorySpill holds them in memory, for what
// is known to be small and for tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/file.hpp"
#include "base/output.hpp"

namespace loginrec {

class Spill {
public:
	Spill() = default;
	Spill(const Spill &) = delete;
	Spill &operator=(const Spill &) = delete;
	virtual ~Spill() = default;

	virtual void put(std::string_view bytes) = 0;
	// Once all is put.
	virtual void finish() = 0;
	// The size bytes before those taken back so far, into into: the last
	// put first.  False when fewer are left.
	virtual bool take_back(char *into, std::size_t size) = 0;
	// Whether nothing is left to take back.
	virtual bool empty() const = 0;
};

class Spool final : public Spill {
public:
	// Throws a file failure naming the temporary directory.
	Spool();

	// Throws a file failure past the run's budget of temporary space.
	void put(std::string_view bytes) override;
	// Throws a file failure when a write failed.
	void finish() override;
	// Throws a file failure when a read fails.
	bool take_back(char *into, std::size_t size) override;
	bool empty() const override { return left_ == 0; }

private:
	void read(char *into, std::size_t size, std::int64_t at);

	FileDescriptor file_;
	std::unique_ptr<Output> out_;
	std::int64_t left_ = 0; // bytes not yet taken back, from the start
	std::vector<char> block_;
	std::int64_t block_start_ = 0; // where block_ was read from
	std::size_t block_held_ = 0;
};

class MemorySpill final : public Spill {
public:
	void put(std::string_view bytes) override
	{
		bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
	}
	void finish() override {}
	bool take_back(char *into, std::size_t size) override
	{
		if (size > bytes_.size())
			return false;
		std::copy(bytes_.end() - static_cast<std::ptrdiff_t>(size),
		    bytes_.end(), into);
		bytes_.resize(bytes_.size() - size);
		return true;
	}
	bool empty() const override { return bytes_.empty(); }

private:
	std::vector<char> bytes_;
};

} // namespace loginrec
