// Bytes a command holds that are too many for memory: written to a file
// of the tool's own that has no name (so nothing is left whatever stops
// the tool), then taken back last first, a block of memory used however
// many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/file.hpp"
#include "base/output.hpp"

namespace loginrec {

class Spool {
public:
	// Throws a file failure naming the temporary directory.
	Spool();
	Spool(Spool &&) = default;
	Spool &operator=(Spool &&) = default;

	// Throws a file failure past the run's budget of temporary space.
	void put(std::string_view bytes);
	// Once all is put: throws a file failure when a write failed.
	void finish();

	// The size bytes before those taken back so far, into into: the last
	// put first.  False when fewer are left; throws a file failure when
	// a read fails.
	bool take_back(char *into, std::size_t size);
	// Whether nothing is left to take back.
	bool empty() const { return left_ == 0; }

private:
	void read(char *into, std::size_t size, std::int64_t at);

	FileDescriptor file_;
	std::unique_ptr<Output> out_;
	std::int64_t left_ = 0; // bytes not yet taken back, from the start
	std::vector<char> block_;
	std::int64_t block_start_ = 0; // where block_ was read from
	std::size_t block_held_ = 0;
};

} // namespace loginrec
