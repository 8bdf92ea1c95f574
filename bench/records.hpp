// The records the benchmarks walk: a block of 1,000 plausible ones,
// repeated; every field is shorter than its width but the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record_files.hpp"

namespace bench {

inline std::string thousand_records()
{
	std::vector<recordio::Record> chunk;
	chunk.reserve(1000);
	for (int i = 0; i < 1000; i++)
		chunk.push_back({"pts/" + std::to_string(i % 100),
		    "user" + std::to_string(i % 10), "host.example.org",
		    1797955757 + i});
	return recordio::encode_file(chunk);
}

// A block of 1,000 records of login history: logins and logouts in turn
// on 50 lines, a second apart from start on, and a reboot to end the
// block.
inline std::string thousand_history_records(std::int64_t start = 1797955757)
{
	std::vector<recordio::Record> chunk;
	chunk.reserve(1000);
	for (int i = 0; i < 999; i++) {
		std::string line = "pts/" + std::to_string(i / 2 % 50);
		chunk.push_back(
		    {line, i % 2 == 0 ? "user" + std::to_string(i % 10) : "",
		        i % 2 == 0 ? "host.example.org" : "", start + i});
	}
	chunk.push_back({"~", "reboot", "6.1.0", start + 999});
	return recordio::encode_file(chunk);
}

} // namespace bench
