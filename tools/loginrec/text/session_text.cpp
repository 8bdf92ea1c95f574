/*
 * Writes sessions to an Output in the layout the style names. begin() comes first and puts the
 * heading line, where there is one; each session() call then adds one line. A line is built in
 * place: room() is asked for space for the longest, the put functions move a pointer through it,
 * and wrote() is told where the text ends.
 */
#include "text/session_text.hpp"

#include <cstdint>

#include "recordio/recordio.hpp"
#include "text/duration.hpp"
#include "text/record_text.hpp"
#include "text/table.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr layout::Field shown_fields[] = {
    layout::name, layout::line, layout::host};

} // namespace

SessionPrinter::SessionPrinter(const PrintStyle &style, Output &out)
    : style_(style), out_(out)
{}

void SessionPrinter::begin()
{
	if (!style_.header)
		return;
	if (style_.layout == Layout::csv) {
		out_.wrote(put_item(
		    Item(ItemForm::csv_header, out_.room(longest_item)), {}));
		return;
	}
	// A JSON line carries its own member names, so that layout gets no heading.
	if (style_.layout != Layout::table)
		return;
	std::size_t time_width = style_.time.column();
	char *at = out_.room(longest_row);
	at = pad(at, put(at, "NAME"), layout::name.width);
	at = pad(at, put(at, "LINE"), layout::line.width);
	at = pad(at, put(at, "HOST"), layout::host.width);
	at = pad(at, put(at, "LOGIN"), time_width);
	at = pad(at, put(at, "LOGOUT"), time_width);
	at = put(at, "DURATION\n");
	out_.wrote(at);
}

void SessionPrinter::session(const Session &s)
{
	if (style_.layout == Layout::table)
		row(s);
	else
		out_.wrote(put_item(
		    Item(item_form(style_.layout), out_.room(longest_item)),
		    s));
}

char *SessionPrinter::put_when(char *out, std::int64_t time) const
{
	return style_.time.put(out, time);
}

void SessionPrinter::row(const Session &s)
{
	std::size_t time_width = style_.time.column();
	char *at = out_.room(longest_row);
	at = put_field_cells(at, record_of(s), shown_fields);
	// pad() counts a cell's bytes from where the cell began, so start has to move on with each
	// cell.
	char *start = at;
	at = pad(start, put_when(at, s.login), time_width);
	start = at;
	// An event has a dash here, a logout its time, and any other end its word in place of a time.
	if (s.event)
		at = put(at, "-");
	else if (s.end == End::logout)
		at = put_when(at, s.end_time);
	else
		at = put(at, name_of(s.end));
	// Without an end the row stops after that word, unpadded and with no duration.
	if (s.ended()) {
		at = pad(start, at, time_width);
		auto d = s.duration();
		at = d ? put_duration(at, *d, style_.seconds)
		       : put(at, "overflow");
	}
	*at++ = '\n';
	out_.wrote(at);
}

char *SessionPrinter::put_item(Item item, const Session &s)
{
	const char *record = record_of(s);
	for (const layout::Field &f : shown_fields)
		item.field(record, f);
	std::optional<std::string_view> end_word;
	if (!s.event)
		end_word = name_of(s.end);
	// One chain of calls serves the values and the CSV header alike, which keeps the names in the
	// order of the values.
	return item.number("login", s.login)
	    .number("logout",
	        s.ended() ? std::optional<std::int64_t>(s.end_time)
	                  : std::nullopt)
	    .word("end", end_word)
	    .number("duration", s.duration())
	    .end();
}

} // namespace loginrec
