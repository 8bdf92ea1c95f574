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
	if (style_.layout != Layout::table)
		return;
	std::size_t time_width = style_.time.column();
	char *end = out_.room(longest_row);
	end = pad(end, put(end, "NAME"), layout::name.width);
	end = pad(end, put(end, "LINE"), layout::line.width);
	end = pad(end, put(end, "HOST"), layout::host.width);
	end = pad(end, put(end, "LOGIN"), time_width);
	end = pad(end, put(end, "LOGOUT"), time_width);
	end = put(end, "DURATION\n");
	out_.wrote(end);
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
	char *end = out_.room(longest_row);
	end = put_field_cells(end, record_of(s), shown_fields);
	char *start = end;
	end = pad(start, put_when(end, s.login), time_width);
	start = end;
	if (s.event)
		end = put(end, "-");
	else if (s.end == End::logout)
		end = put_when(end, s.end_time);
	else
		end = put(end, name_of(s.end));
	if (s.ended()) {
		end = pad(start, end, time_width);
		auto d = s.duration();
		end = d ? put_duration(end, *d, style_.seconds)
		        : put(end, "overflow");
	}
	*end++ = '\n';
	out_.wrote(end);
}

char *SessionPrinter::put_item(Item item, const Session &s)
{
	const char *record = record_of(s);
	for (const layout::Field &f : shown_fields)
		item.text(f.name, recordio::field_bytes(record, f));
	std::optional<std::string_view> end;
	if (!s.event)
		end = name_of(s.end);
	return item.number("login", s.login)
	    .number("logout",
	        s.ended() ? std::optional<std::int64_t>(s.end_time)
	                  : std::nullopt)
	    .word("end", end)
	    .number("duration", s.duration())
	    .end();
}

} // namespace loginrec
