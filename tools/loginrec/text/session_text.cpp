#include "text/session_text.hpp"

#include <charconv>
#include <climits>
#include <cstdint>
#include <unistd.h>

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

SessionPrinter::SessionPrinter(SessionFormat format)
    : format_(format), out_(STDOUT_FILENO),
      time_width_(format.local ? local_time_column : time_column)
{}

void SessionPrinter::header()
{
	if (format_.json || !format_.header)
		return;
	char *end = out_.room(256);
	end = pad(end, put(end, "NAME"), layout::name.width);
	end = pad(end, put(end, "LINE"), layout::line.width);
	end = pad(end, put(end, "HOST"), layout::host.width);
	end = pad(end, put(end, "LOGIN"), time_width_);
	end = pad(end, put(end, "LOGOUT"), time_width_);
	end = put(end, "DURATION\n");
	out_.wrote(end);
}

void SessionPrinter::session(const Session &s)
{
	if (format_.json)
		json(s);
	else
		row(s);
}

char *SessionPrinter::put_when(char *out, std::int64_t time) const
{
	return format_.local ? put_local_time(out, time) : put_time(out, time);
}

void SessionPrinter::row(const Session &s)
{
	char *end = out_.room(longest_row);
	end = put_field_cells(end, record_of(s), shown_fields);
	char *start = end;
	end = pad(start, put_when(end, s.login), time_width_);
	start = end;
	if (s.event)
		end = put(end, "-");
	else if (s.end == End::logout)
		end = put_when(end, s.end_time);
	else
		end = put(end, name_of(s.end));
	if (s.ended()) {
		end = pad(start, end, time_width_);
		auto d = s.duration();
		end = d ? put_duration(end, *d) : put(end, "overflow");
	}
	*end++ = '\n';
	out_.wrote(end);
}

void SessionPrinter::json(const Session &s)
{
	char *end = put_json_fields(
	    put(out_.room(longest_row), "{"), record_of(s), shown_fields);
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
