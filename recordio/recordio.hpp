// Login records to and from readable fields, in either byte order.
//
// Shared by the tests, the loginrec tool, the benchmarks and the fuzzers,
// so that every record the project makes comes from one codec.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "recordio/layout.hpp"

namespace recordio {

enum class ByteOrder { native, big, little };

// The byte order that is not this host's.
ByteOrder other_byte_order();

// Field values are raw bytes; a field shorter than its width is padded
// with zero bytes, one as long as its width is stored unterminated.
struct Record {
	std::string line;
	std::string name;
	std::string host;
	std::int64_t time = 0;
};

// The same, borrowing its field bytes.
struct RecordView {
	std::string_view line;
	std::string_view name;
	std::string_view host;
	std::int64_t time = 0;
};

using Bytes = std::array<unsigned char, layout::record_size>;

// Throws std::length_error, naming the field, when one is longer than
// its width.
Bytes encode(const RecordView &record, ByteOrder order = ByteOrder::native);
Bytes encode(const Record &record, ByteOrder order = ByteOrder::native);

// Fields are cut at their first zero byte or at their width.
Record decode(const unsigned char *bytes, ByteOrder order = ByteOrder::native);
// One field of the record at bytes, as decode cuts it.
std::string_view field_view(const char *record, const layout::Field &field);
// All of a field's bytes that are not trailing zeros: field_view and,
// when bytes follow its terminating zero, those too, so that writing
// them back gives the field byte for byte.
std::string_view field_bytes(const char *record, const layout::Field &field);
std::int64_t record_time(const char *record, ByteOrder order);

// The 8 time bytes at bytes.
std::int64_t load_time(const unsigned char *bytes, ByteOrder order);
void store_time(unsigned char *bytes, std::int64_t time, ByteOrder order);

} // namespace recordio
