// Record files written whole, for the tests, benchmarks and fuzzers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "recordio/recordio.hpp"

namespace recordio {

std::string encode_file(
    std::span<const Record> records, ByteOrder order = ByteOrder::native);

// Writes bytes to path, replacing or extending the file.  Throws
// std::system_error.
void write_file(const std::string &path, std::string_view bytes);
void append_file(const std::string &path, std::string_view bytes);

} // namespace recordio
