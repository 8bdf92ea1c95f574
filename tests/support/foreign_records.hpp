// Files in the 384-byte login-record layout of GNU/Linux systems, made
// from readable fields, for the tests that tell them apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordio/recordio.hpp"

namespace test {

struct ForeignRecord {
	std::uint32_t type = 0; // 0 empty ... 7 user process ... 9 accounting
	std::uint32_t pid = 0;
	std::string line; // 32 bytes
	std::string id;   // 4
	std::string user; // 32
	std::string host; // 256
	std::int32_t seconds = 0;
};

// Five plausible records: boot, run level, two logins and a logout.
extern const std::vector<ForeignRecord> five_foreign_records;

std::string foreign_bytes(const std::vector<ForeignRecord> &records,
    recordio::ByteOrder order = recordio::ByteOrder::native);

} // namespace test
