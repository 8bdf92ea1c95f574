/*
 * Prints records as a table, JSON lines or CSV rows, with one Printer class for each layout. An
 * item asks Output for room for its longest form, lets the put functions write there, and hands
 * the end of the text back through wrote. In a fleet's run the machine last named to from_machine
 * comes before the record's own fields.
 */
#include "text/record_printer.hpp"

#include <string>

#include "recordio/layout.hpp"
#include "text/item.hpp"
#include "text/machine_cell.hpp"
#include "text/record_text.hpp"

namespace loginrec {
namespace {

class RecordTable final : public Printer<RecordItem> {
public:
	RecordTable(const PrintStyle &style, Output &out)
	    : style_(style), out_(out)
	{}

	void begin() override
	{
		if (!style_.header)
			return;
		char *at = put_machine_header(
		    out_.room(longest_row + machine_room(style_, "")), style_);
		out_.wrote(
		    put(at, "LINE      NAME      HOST              TIME\n"));
	}

	void item(const RecordItem &r) override
	{
		// Without a machine column the row is written straight into its room, with no cell before
		// it.
		if (!style_.machine_column) {
			out_.wrote(put_record_row(out_.room(longest_row),
			    r.bytes, r.time, style_.time));
			return;
		}
		char *at = put_machine_cell(
		    out_.room(longest_row + machine_room(style_, machine())),
		    style_, machine());
		out_.wrote(put_record_row(at, r.bytes, r.time, style_.time));
	}

private:
	// Held by reference, so the style and the output must outlive the printer.
	const PrintStyle &style_;
	Output &out_;
};

class RecordJson final : public Printer<RecordItem> {
public:
	RecordJson(const PrintStyle &style, Output &out)
	    : style_(style), out_(out)
	{}

	void item(const RecordItem &r) override
	{
		// Built again only when the name differs from the last item's; without a machine column it
		// stays empty and adds nothing.
		if (style_.machine_column && member_of_ != machine()) {
			member_of_ = machine();
			member_ = machine_member(member_of_);
		}
		out_.wrote(put_record_json(
		    out_.room(longest_json_line + member_.size()), r.bytes,
		    r.time, member_));
	}

private:
	const PrintStyle &style_;
	Output &out_;
	// The machine's member, made once for its items.
	std::string_view member_of_;
	std::string member_;
};

class RecordCsv final : public Printer<RecordItem> {
public:
	RecordCsv(const PrintStyle &style, Output &out)
	    : style_(style), out_(out)
	{}

	void begin() override
	{
		if (!style_.header)
			return;
		// The header goes through the same call as the rows, which keeps names and values in one
		// order; that call needs a record to read, here zeros.
		const char no_record[recordio::layout::record_size] = {};
		out_.wrote(put_record_item(
		    machine_first(Item(ItemForm::csv_header, room())),
		    no_record, 0));
	}

	void item(const RecordItem &r) override
	{
		out_.wrote(
		    put_record_item(machine_first(Item(ItemForm::csv, room())),
		        r.bytes, r.time));
	}

private:
	char *room()
	{
		return out_.room(
		    longest_json_line + machine_room(style_, machine()));
	}
	Item machine_first(Item item) const
	{
		return loginrec::machine_first(item, style_, machine());
	}

	const PrintStyle &style_;
	Output &out_;
};

} // namespace

std::unique_ptr<Printer<RecordItem>> record_printer(
    const PrintStyle &style, Output &out)
{
	switch (style.layout) {
	case Layout::json:
		return std::make_unique<RecordJson>(style, out);
	case Layout::csv:
		return std::make_unique<RecordCsv>(style, out);
	case Layout::table:
		break;
	}
	return std::make_unique<RecordTable>(style, out);
}

} // namespace loginrec
