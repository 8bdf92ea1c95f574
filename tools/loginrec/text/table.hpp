// The fixed columns of the tool's tables.
#pragma once

#include <algorithm>
#include <cstddef>

namespace loginrec {

inline constexpr std::size_t column_gap = 2;

// Pads a cell that started at start to width, then the gap; a longer
// cell pushes the rest of its row to the right, so that no table is
// sized from the whole file.
inline char *pad(const char *start, char *end, std::size_t width)
{
	auto shown = static_cast<std::size_t>(end - start);
	std::size_t spaces =
	    shown < width ? width - shown + column_gap : column_gap;
	return std::fill_n(end, spaces, ' ');
}

} // namespace loginrec
