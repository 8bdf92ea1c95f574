#include "record_text.hpp"

#include <charconv>

#include "io.hpp"
#include "recordio.hpp"

namespace loginrec {

namespace layout = recordio::layout;

char *put_record_row(
    char *out, const char *record, std::int64_t time, bool local)
{
	for (const layout::Field &f : layout::text_fields) {
		char *start = out;
		out = pad(start,
		    put_escaped(out, recordio::field_view(record, f)), f.width);
	}
	out = local ? put_local_time(out, time) : put_time(out, time);
	*out++ = '\n';
	return out;
}

// The fields are escaped to printable ASCII first, so a JSON string
// needs only its quotes and backslashes escaped.
char *put_record_json(char *out, const char *record, std::int64_t time)
{
	out = put(out, "{");
	for (const layout::Field &f : layout::text_fields) {
		out = put(put(put(out, "\""), f.name), "\":\"");
		out = put_json_escaped(out, recordio::field_view(record, f));
		out = put(out, "\",");
	}
	out = put(put(put(out, "\""), layout::time_name), "\":");
	out = std::to_chars(out, out + longest_time, time).ptr;
	return put(out, "}\n");
}

} // namespace loginrec
