#include "text/record_text.hpp"

#include <numeric>

#include "base/file.hpp"
#include "base/output.hpp"
#include "recordio.hpp"

namespace loginrec {

namespace layout = recordio::layout;

char *put_field_cells(char *out, const char *record, Fields fields)
{
	return std::accumulate(fields.begin(), fields.end(), out,
	    [record](char *at, const layout::Field &f) {
		    return pad(at,
		        put_cell_escaped(at, recordio::field_view(record, f)),
		        f.width);
	    });
}

// The fields are escaped to printable ASCII first, so a JSON string
// needs only its quotes and backslashes escaped.  Bytes after a field's
// terminating zero are written too, its zero as \x00, so that make
// gives the record back byte for byte.
char *put_json_fields(char *out, const char *record, Fields fields)
{
	return std::accumulate(fields.begin(), fields.end(), out,
	    [record](char *at, const layout::Field &f) {
		    at = put(put(put(at, "\""), f.name), "\":\"");
		    at = put_json_escaped(at, recordio::field_bytes(record, f));
		    return put(at, "\",");
	    });
}

char *put_record_row(
    char *out, const char *record, std::int64_t time, bool local)
{
	out = put_field_cells(out, record, layout::text_fields);
	out = local ? put_local_time(out, time) : put_time(out, time);
	*out++ = '\n';
	return out;
}

char *put_record_json(char *out, const char *record, std::int64_t time)
{
	out = put_json_fields(put(out, "{"), record, layout::text_fields);
	out = put(put(put(out, "\""), layout::time_name), "\":");
	return put(put_number(out, time), "}\n");
}

} // namespace loginrec
