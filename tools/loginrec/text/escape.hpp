// Showing untrusted bytes safely, and reading them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "recordio/field_scan.hpp"

namespace loginrec {

// Shown as it is: printable ASCII other than the backslash.
bool shown_plain(unsigned char c);

// Printable ASCII stays as it is; the backslash and every other byte
// become \xHH, so the result is plain ASCII with no control characters.
// At most four bytes are written for each byte shown.
inline constexpr std::size_t escaped_size_per_byte = 4;
char *put_escaped(char *out, std::string_view bytes);
void append_escaped(std::string &out, std::string_view bytes);
std::string escape(std::string_view bytes);

// The same for a table cell, where a space at the start or the end would
// be lost among the padding: those are written \x20 too, so that "root "
// and a field of spaces never look like "root" or a free slot.
char *put_cell_escaped(char *out, std::string_view bytes);

// The escaped bytes as the inside of a JSON string, which doubles each
// escape's backslash and writes the double quote as \"; at most five
// bytes for each byte shown.
inline constexpr std::size_t json_size_per_byte = 5;
char *put_json_escaped(char *out, std::string_view bytes);
// Whether a field so scanned is its own JSON string: printable, with no
// backslash or quote, and only zeros after its text.
inline bool json_as_it_is(const recordio::FieldScan &scan)
{
	return scan.printable && !scan.backslash && !scan.quote &&
	    scan.zeros_after;
}

// The escaped bytes as a CSV cell: quoted, its quotes doubled, where it
// holds a comma or a double quote or starts or ends with a space (which
// some readers trim).  A first byte a spreadsheet would take for the
// start of a formula, = + - @, is escaped, so that the cell is read as
// text and still reads back as the bytes.  At most four bytes for each
// byte shown, and two.
inline constexpr std::size_t csv_size_per_byte = 4;
char *put_csv_escaped(char *out, std::string_view bytes);

// The inverse of escape: \xHH (either case of hex digit) gives that
// byte, \\ a backslash; any other byte stands for itself.  False, or
// empty, on a malformed escape.
bool unescape_into(std::string &out, std::string_view text);
std::optional<std::string> unescape(std::string_view text);

} // namespace loginrec
