// The records the benchmarks walk: blocks of 1,000, repeated.  The
// plain block's fields are all shorter than their widths but the host;
// the varied blocks' fields are of every length up to their widths, a
// quarter of them full, and 1% of the records hold a byte that must be
// escaped.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/record_files.hpp"

namespace bench {

namespace varied {

// The k-th of a fixed run of well-mixed numbers.
inline std::uint32_t mix(std::uint32_t k)
{
	k ^= k >> 16;
	k *= 0x7feb352dU;
	k ^= k >> 15;
	k *= 0x846ca68bU;
	k ^= k >> 16;
	return k;
}

// A field of at most width bytes for seed: empty only where it may be,
// full width a quarter of the time, any length between otherwise.
inline std::string field(
    std::uint32_t seed, std::size_t width, bool may_be_empty)
{
	static constexpr char letters[] =
	    "abcdefghijklmnopqrstuvwxyz0123456789-._ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	std::uint32_t r = mix(seed);
	std::size_t least = may_be_empty ? 0 : 1;
	std::size_t n =
	    (r & 3) == 0 ? width : least + (r >> 2) % (width + 1 - least);
	std::string text;
	for (std::size_t i = 0; i < n; i++)
		text += letters[mix(seed * 31 + static_cast<std::uint32_t>(i)) %
		    (sizeof letters - 1)];
	return text;
}

// Bytes a printer must escape: controls, a quote, a backslash, DEL, a
// character of two bytes and bytes that are no UTF-8.
inline void make_hostile(std::string &text, std::uint32_t seed)
{
	static const char *const bytes[] = {"\x01", "\x1b[2J", "\"", "\\",
	    "\x7f", "\xc3\xa9", "\xff", "\t", "\x80\x80"};
	if (text.empty())
		text.push_back('x');
	std::string_view bad = bytes[mix(seed) % std::size(bytes)];
	// Written over the text's own bytes, so that it keeps its length.
	for (std::size_t at = mix(seed + 1) % text.size(), i = 0;
	     i < bad.size() && at + i < text.size(); i++)
		text[at + i] = bad[i];
}

inline bool is_hostile(std::uint32_t i)
{
	return i % 100 == 37;
}

} // namespace varied

inline std::string thousand_varied_records(std::int64_t start = 1797955757)
{
	std::vector<recordio::Record> chunk;
	chunk.reserve(1000);
	for (std::uint32_t i = 0; i < 1000; i++) {
		recordio::Record r{varied::field(3 * i, 8, false),
		    varied::field(3 * i + 1, 8, true),
		    varied::field(3 * i + 2, 16, true),
		    start + static_cast<std::int64_t>(i)};
		if (varied::is_hostile(i))
			varied::make_hostile(i % 2 == 0 ? r.name : r.host, i);
		chunk.push_back(r);
	}
	return recordio::encode_file(chunk);
}

// A block of 1,000 records of login history with varied fields: logins
// and logouts in turn on 50 lines, a second apart from start on, and a
// reboot to end the block.
inline std::string thousand_varied_history_records(
    std::int64_t start = 1797955757)
{
	std::vector<recordio::Record> chunk;
	chunk.reserve(1000);
	for (std::uint32_t i = 0; i < 999; i++) {
		std::string line = varied::field(7000 + i / 2 % 50, 8, false);
		bool login = i % 2 == 0;
		recordio::Record r{line,
		    login ? varied::field(3 * i + 1, 8, false) : "",
		    login ? varied::field(3 * i + 2, 16, true) : "",
		    start + static_cast<std::int64_t>(i)};
		if (login && varied::is_hostile(i))
			varied::make_hostile(i % 4 == 0 ? r.name : r.host, i);
		chunk.push_back(r);
	}
	chunk.push_back({"~", "reboot", "6.1.0", start + 999});
	return recordio::encode_file(chunk);
}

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
