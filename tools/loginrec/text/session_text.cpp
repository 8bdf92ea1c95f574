#include "text/session_text.hpp"

#include <cstdint>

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
	if (style_.layout != Layout::table || !style_.header)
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
	if (style_.layout == Layout::json)
		json(s);
	else
		row(s);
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
		end = d ? put_duration(end, *d) : put(end, "overflow");
	}
	*end++ = '\n';
	out_.wrote(end);
}

void SessionPrinter::json(const Session &s)
{
	char *end = put_json_fields(
	    put(out_.room(longest_json), "{"), record_of(s), shown_fields);
	end = put_number(put(end, "\"login\":"), s.login);
	end = put(end, ",\"logout\":");
	if (s.ended())
		end = put_number(end, s.end_time);
	else
		end = put(end, "null");
	end = put(end, ",\"end\":");
	end = s.event ? put(end, "null")
	              : put(put(put(end, "\""), name_of(s.end)), "\"");
	end = put(end, ",\"duration\":");
	if (auto d = s.duration())
		end = put_number(end, *d);
	else
		end = put(end, "null");
	end = put(end, "}\n");
	out_.wrote(end);
}

} // namespace loginrec
