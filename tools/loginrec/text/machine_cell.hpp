// The machine an item of a fleet's run is from, written first: a cell
// of the table's MACHINE column, the object's "machine" member, the CSV
// row's first cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/escape.hpp"
#include "text/table.hpp"

namespace loginrec {

// The width of the MACHINE column: its widest name escaped, or its
// header's.
std::size_t machine_column_width(const std::vector<std::string_view> &names);

// The room a machine's cell or member takes at most.
inline std::size_t machine_room(std::string_view name, std::size_t width)
{
	return json_size_per_byte * name.size() + width + column_gap + 16;
}

// The header's cell, and a machine's, escaped, padded and spaced.
char *put_machine_header(char *out, std::size_t width);
char *put_machine_cell(char *out, std::string_view name, std::size_t width);

// "machine":"web1", as a JSON object's first member, with its comma.
std::string machine_member(std::string_view name);

} // namespace loginrec
