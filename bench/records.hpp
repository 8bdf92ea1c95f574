// The records the benchmarks walk: a block of 1,000 plausible ones,
// repeated; every field is shorter than its width but the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordio/record_files.hpp"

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

// The block-th 1,000 records of a history whose lines are never used
// twice: a login and its logout on each, with no reboot.
inline std::string thousand_fresh_line_records(std::int64_t block)
{
	std::vector<recordio::Record> chunk;
	chunk.reserve(1000);
	for (std::int64_t i = 0; i < 500; i++) {
		std::int64_t n = block * 500 + i, t = 1797955757 + 2 * n;
		std::string line = std::string("p").append(std::to_string(n));
		chunk.push_back({line, "user" + std::to_string(n % 10), "", t});
		chunk.push_back({line, "", "", t + 1});
	}
	return recordio::encode_file(chunk);
}

// sessions sessions on as many lines that all span the same days days.
inline std::string sessions_over_many_days(int sessions, std::int64_t days)
{
	std::vector<recordio::Record> records;
	const std::int64_t start = 946684800;
	auto line = [](int i) {
		return std::string("d").append(std::to_string(i));
	};
	for (int i = 0; i < sessions; i++)
		records.push_back({line(i), "user", "", start + i});
	for (int i = 0; i < sessions; i++)
		records.push_back({line(i), "", "", start + days * 86400 + i});
	return recordio::encode_file(records);
}

} // namespace bench
