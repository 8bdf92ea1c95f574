// The 40-byte login record: where each field lies.  Every other part of
// the project that needs an offset or a width takes it from here; the
// codec pins this table to struct utmp at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace recordio::layout {

struct Field {
	std::string_view name; // as the tool's JSON spells it
	std::size_t offset;
	std::size_t width;
};

inline constexpr Field line{"line", 0, 8};
inline constexpr Field name{"name", 8, 8};
inline constexpr Field host{"host", 16, 16};
// The character fields, in file order.
inline constexpr std::array<Field, 3> text_fields{line, name, host};

// A signed 64-bit count of seconds in the writer's byte order.
inline constexpr std::string_view time_name = "time";
inline constexpr std::size_t time_offset = 32;
inline constexpr std::size_t time_width = 8;

inline constexpr std::size_t record_size = 40;
// The same as a 64-bit count, for sizes and offsets of files.
inline constexpr std::int64_t record_bytes = 40;
static_assert(record_bytes == static_cast<std::int64_t>(record_size));

} // namespace recordio::layout
