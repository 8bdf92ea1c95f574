#include "text/record_printer.hpp"

#include "recordio/layout.hpp"
#include "text/item.hpp"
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
		if (style_.header)
			out_.append(
			    "LINE      NAME      HOST              TIME\n");
	}

	void item(const RecordItem &r) override
	{
		out_.wrote(put_record_row(
		    out_.room(longest_row), r.bytes, r.time, style_.time));
	}

private:
	const PrintStyle &style_;
	Output &out_;
};

class RecordJson final : public Printer<RecordItem> {
public:
	explicit RecordJson(Output &out) : out_(out) {}

	void item(const RecordItem &r) override
	{
		out_.wrote(put_record_json(
		    out_.room(longest_json_line), r.bytes, r.time));
	}

private:
	Output &out_;
};

class RecordCsv final : public Printer<RecordItem> {
public:
	RecordCsv(const PrintStyle &style, Output &out)
	    : header_(style.header), out_(out)
	{}

	void begin() override
	{
		if (!header_)
			return;
		const char no_record[recordio::layout::record_size] = {};
		out_.wrote(put_record_item(
		    Item(ItemForm::csv_header, out_.room(longest_json_line)),
		    no_record, 0));
	}

	void item(const RecordItem &r) override
	{
		out_.wrote(put_record_item(
		    Item(ItemForm::csv, out_.room(longest_json_line)), r.bytes,
		    r.time));
	}

private:
	bool header_;
	Output &out_;
};

} // namespace

std::unique_ptr<Printer<RecordItem>> record_printer(
    const PrintStyle &style, Output &out)
{
	switch (style.layout) {
	case Layout::json:
		return std::make_unique<RecordJson>(out);
	case Layout::csv:
		return std::make_unique<RecordCsv>(style, out);
	case Layout::table:
		break;
	}
	return std::make_unique<RecordTable>(style, out);
}

} // namespace loginrec
