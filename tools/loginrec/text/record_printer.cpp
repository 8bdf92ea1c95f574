/*
 * Writes each record straight into room taken from the output, as a table row, a JSON line or a
 * CSV row, and hands it over with wrote(); begin() comes first and puts out the header.
 */
#include "text/record_printer.hpp"

#include "recordio/layout.hpp"
#include "text/record_text.hpp"

namespace loginrec {

void RecordPrinter::begin()
{
	if (begun_)
		return;
	begun_ = true;
	if (!style_.header)
		return;
	if (style_.layout == Layout::table)
		out_.append("LINE      NAME      HOST              TIME\n");
	else if (style_.layout == Layout::csv) {
		// The header form writes only the members' names, so a zeroed record will do, and making
		// it with the same call as the rows keeps the columns in step.
		const char no_record[recordio::layout::record_size] = {};
		out_.wrote(put_record_item(
		    Item(ItemForm::csv_header, out_.room(longest_json_line)),
		    no_record, 0));
	}
}

void RecordPrinter::record(const char *bytes, std::int64_t time)
{
	if (style_.layout == Layout::json)
		out_.wrote(
		    put_record_json(out_.room(longest_json_line), bytes, time));
	else if (style_.layout == Layout::csv)
		out_.wrote(put_record_item(
		    Item(ItemForm::csv, out_.room(longest_json_line)), bytes,
		    time));
	else
		out_.wrote(put_record_row(
		    out_.room(longest_row), bytes, time, style_.time));
}

} // namespace loginrec
