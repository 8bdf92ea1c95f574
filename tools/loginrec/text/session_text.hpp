// Sessions as the sessions command prints them: a table row each, under
// a header, or one JSON object per line, or a CSV row each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/output.hpp"
#include "recordio/layout.hpp"
#include "rules/session.hpp"
#include "text/escape.hpp"
#include "text/item.hpp"
#include "text/print_style.hpp"
#include "text/table.hpp"
#include "text/time_text.hpp"

namespace loginrec {

class SessionPrinter {
public:
	SessionPrinter(const PrintStyle &style, Output &out);

	void begin(); // the table's header, unless it has none
	void session(const Session &s);
	void end() {}

private:
	// The bytes of the text fields shown, name, line and host.
	static constexpr std::size_t field_bytes =
	    recordio::layout::name.width + recordio::layout::line.width +
	    recordio::layout::host.width;
	// Their cells escaped, padded and spaced, two times, and an end or a
	// duration of at most 28 bytes.
	static constexpr std::size_t longest_row =
	    escaped_size_per_byte * field_bytes + 3 * column_gap +
	    2 * (longest_local_time + column_gap) + 28 + 1;
	// Their members, four more, and their numbers.
	static constexpr std::size_t longest_item =
	    json_size_per_byte * field_bytes + 128;

	char *put_when(char *out, std::int64_t time) const;
	void row(const Session &s);
	// A session's members, or with a header, their names.
	static char *put_item(Item item, const Session &s);

	const PrintStyle &style_;
	Output &out_;
};

} // namespace loginrec
