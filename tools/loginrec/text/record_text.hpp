// A record as list shows it: a row of the table, or a JSON line.  Both
// hold printable ASCII alone, whatever the record's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "recordio/layout.hpp"
#include "text/escape.hpp"
#include "text/item.hpp"
#include "text/table.hpp"
#include "text/time_text.hpp"

namespace loginrec {

inline constexpr std::size_t longest_row = escaped_size_per_byte *
        (recordio::layout::record_size - recordio::layout::time_width) +
    column_gap * recordio::layout::text_fields.size() + longest_local_time + 1;
// With room for a word copied whole past the end of the line.
inline constexpr std::size_t longest_json_line = 64 +
    json_size_per_byte *
        (recordio::layout::record_size - recordio::layout::time_width) +
    longest_time + 16;

// Text fields of the record at record, in the order given: table
// cells, each escaped and padded to its field's width; or JSON members,
// "name":"text", each with the comma after it.
using Fields = std::span<const recordio::layout::Field>;
char *put_field_cells(char *out, const char *record, Fields fields);
char *put_json_fields(char *out, const char *record, Fields fields);

// The record at record, with its time as read, and a newline; out has
// room for the longest.  A row shows the time in the style given.
char *put_record_row(
    char *out, const char *record, std::int64_t time, const TimeStyle &style);
// first_members, written before the record's, are members of the
// tool's own with the comma after each: a fleet's machine.
char *put_record_json(char *out, const char *record, std::int64_t time,
    std::string_view first_members = {});
// The record's members as the JSON line holds them, for CSV: its row, or
// with a header, their names.
char *put_record_item(Item item, const char *record, std::int64_t time);

} // namespace loginrec
