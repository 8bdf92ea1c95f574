#include "text/record_printer.hpp"

#include "text/record_text.hpp"

namespace loginrec {

void RecordPrinter::begin()
{
	if (begun_)
		return;
	begun_ = true;
	if (style_.layout == Layout::table && style_.header)
		out_.append("LINE      NAME      HOST              TIME\n");
}

void RecordPrinter::record(const char *bytes, std::int64_t time)
{
	if (style_.layout == Layout::json)
		out_.wrote(
		    put_record_json(out_.room(longest_json_line), bytes, time));
	else
		out_.wrote(put_record_row(
		    out_.room(longest_row), bytes, time, style_.time));
}

} // namespace loginrec
