/*
 * Writes the name of the machine an item is from, as a padded table cell or a JSON member, and
 * measures the column with the same escaping that fills it, so that width and cells agree.
 */
#include "text/machine_cell.hpp"

#include <algorithm>

#include "base/output.hpp"

namespace loginrec {

std::size_t machine_column_width(const std::vector<std::string_view> &names)
{
	std::size_t width = std::string_view("MACHINE").size();
	std::string cell;
	for (std::string_view name : names) {
		// Sized for the worst case, every byte escaped as four; only the length written counts.
		cell.resize(escaped_size_per_byte * name.size());
		char *end = put_cell_escaped(cell.data(), name);
		width = std::max(
		    width, static_cast<std::size_t>(end - cell.data()));
	}
	return width;
}

char *put_machine_header(char *out, const PrintStyle &style)
{
	if (!style.machine_column)
		return out;
	return pad(out, put(out, "MACHINE"), *style.machine_column);
}

char *put_machine_cell(
    char *out, const PrintStyle &style, std::string_view name)
{
	if (!style.machine_column)
		return out;
	return pad(out, put_cell_escaped(out, name), *style.machine_column);
}

std::string machine_member(std::string_view name)
{
	// The fixed text around the name takes 13 bytes, within the 16 added; the string is then cut
	// to what was written.
	std::string member(json_size_per_byte * name.size() + 16, '\0');
	char *at = put(member.data(), "\"machine\":\"");
	at = put(put_json_escaped(at, name), "\",");
	member.resize(static_cast<std::size_t>(at - member.data()));
	return member;
}

} // namespace loginrec
