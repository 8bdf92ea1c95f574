// Encoding and writing of login-record files from readable fields.
//
// Shared by the tests, the loginrec tool and the benchmarks, so that every
// record file the project makes comes from one writer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace recordio {

inline constexpr std::size_t record_size = 40;
inline constexpr std::size_t line_width = 8;
inline constexpr std::size_t name_width = 8;
inline constexpr std::size_t host_width = 16;
inline constexpr std::size_t time_offset = 32;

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

using Bytes = std::array<unsigned char, record_size>;

// Throws std::length_error when a field is longer than its width.
Bytes encode(const RecordView &record, ByteOrder order = ByteOrder::native);
Bytes encode(const Record &record, ByteOrder order = ByteOrder::native);

// Fields are cut at their first zero byte or at their width.
Record decode(const unsigned char *bytes, ByteOrder order = ByteOrder::native);

std::int64_t load_time(const unsigned char *bytes, ByteOrder order);
void store_time(unsigned char *bytes, std::int64_t time, ByteOrder order);

std::string encode_file(
    std::span<const Record> records, ByteOrder order = ByteOrder::native);

// Writes all of bytes to fd, retrying short writes; false with errno set
// on failure.
bool write_all(int fd, std::string_view bytes);

// Writes bytes to path, replacing the file.  Throws std::system_error.
void write_file(const std::string &path, std::string_view bytes);
void append_file(const std::string &path, std::string_view bytes);

} // namespace recordio
