// What a file holds instead of login records, as its first bytes show
// it, in words, with the command that reads it where there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/shell_word.hpp"

namespace loginrec {

// Compressed data, or text; found by input/content.hpp.
struct ContentFinding {
	enum class What { compressed, text } what = What::text;
	// Compressed: the format, "gzip", and the program that writes it
	// decompressed.
	std::string_view format, tool;
	// Text: how many bytes were looked at, and whether it starts as the
	// JSON that loginrec make turns into records.
	std::size_t looked_at = 0;
	bool json = false;
};

// "compressed with gzip, not login records", "text, not login records:
// ..." with the make command that reads JSON; name is the file as the
// user named it, "-" for standard input.
std::string content_text(const ContentFinding &found, const std::string &name);

// For compressed data, the command that writes it decompressed to its
// standard output, for a pipe: "gzip -dc < 'wtmp.1.gz'".
std::optional<ShellCommand> decompressor(
    const ContentFinding &found, const std::string &name);

// "looks like 5 records of the 384-byte layout ...", for a file of size
// bytes in records of record_size, with what reads it on a system of
// that layout.
std::string foreign_layout_text(
    std::int64_t size, std::int64_t record_size, const std::string &name);

} // namespace loginrec
