// The machine an item of a fleet's run is from, written first: a cell
// of the table's MACHINE column, the object's "machine" member, the CSV
// row's first cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/escape.hpp"
#include "text/item.hpp"
#include "text/print_style.hpp"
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

// "machine":"web1", as a JSON object's first member, with its comma.
std::string machine_member(std::string_view name);

// The room the machine's cell or member takes at most in style: none
// without a MACHINE column.
inline std::size_t machine_room(const PrintStyle &style, std::string_view name)
{
	return style.machine_column ? machine_room(name, *style.machine_column)
	                            : 0;
}

// The MACHINE column's header, and a machine's cell, escaped, padded
// and spaced, where style has the column; nothing where it has not.
char *put_machine_header(char *out, const PrintStyle &style);
char *put_machine_cell(
    char *out, const PrintStyle &style, std::string_view name);

// An item of JSON or CSV with the machine's member first, where style
// shows one.
inline Item machine_first(
    Item item, const PrintStyle &style, std::string_view name)
{
	if (style.machine_column)
		item.text("machine", name);
	return item;
}

} // namespace loginrec
