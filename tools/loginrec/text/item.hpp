// One item of an answer in a form programs read: a JSON object on a
// line, or a row of CSV under a header line of the members' names.  An
// item is written member by member, and its header line by the same
// calls, so that the forms hold the same members in the same order.
// Written once per record: the calls are inline, so that each member's
// name is copied as the constant it is where the caller's is one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/output.hpp"
#include "recordio/field_scan.hpp"
#include "recordio/recordio.hpp"
#include "text/escape.hpp"
#include "text/print_style.hpp"

namespace loginrec {

enum class ItemForm { json, csv, csv_header };

// The form of an answer's items in layout, JSON or CSV.
inline ItemForm item_form(Layout layout)
{
	return layout == Layout::json ? ItemForm::json : ItemForm::csv;
}

class Item {
public:
	// Written at out, which has room for the whole item.
	Item(ItemForm form, char *out) : form_(form), out_(out)
	{
		if (form_ == ItemForm::json)
			*out_++ = '{';
	}

	// Text of untrusted bytes, escaped.
	Item &text(std::string_view name, std::string_view bytes)
	{
		if (!member(name))
			return *this;
		if (form_ == ItemForm::csv) {
			out_ = put_csv_escaped(out_, bytes);
		} else {
			*out_++ = '"';
			out_ = put_json_escaped(out_, bytes);
			*out_++ = '"';
		}
		return *this;
	}

	// A field of a record, escaped as text() escapes it: in JSON a
	// plain field, as most are, is copied as it stands.
	Item &field(const char *record, const recordio::layout::Field &f)
	{
		recordio::FieldScan scan = recordio::scan_field(record, f);
		if (form_ != ItemForm::json || !json_as_it_is(scan))
			return text(f.name, recordio::field_bytes(record, f));
		if (member(f.name)) {
			*out_++ = '"';
			out_ = put(out_, scan.text);
			*out_++ = '"';
		}
		return *this;
	}

	// A word of the tool's own, or null.
	Item &word(std::string_view name, std::optional<std::string_view> word)
	{
		if (!member(name))
			return *this;
		if (form_ == ItemForm::csv)
			out_ = word ? put(out_, *word) : out_;
		else if (!word)
			out_ = put_literal(out_, "null");
		else
			out_ = put(put(put(out_, "\""), *word), "\"");
		return *this;
	}

	// A number, or null (an empty cell in CSV).
	Item &number(std::string_view name, std::optional<std::int64_t> number)
	{
		if (!member(name))
			return *this;
		if (number)
			out_ = put_number(out_, *number);
		else if (form_ == ItemForm::json)
			out_ = put_literal(out_, "null");
		return *this;
	}

	// The end of the item and its line.
	char *end()
	{
		if (form_ == ItemForm::json)
			*out_++ = '}';
		*out_++ = '\n';
		return out_;
	}

private:
	// The separator before a member and its name; false when its value
	// is not to be written, in the header.
	bool member(std::string_view name)
	{
		if (!first_)
			*out_++ = ',';
		first_ = false;
		if (form_ == ItemForm::csv)
			return true;
		if (form_ == ItemForm::csv_header) {
			out_ = put(out_, name);
			return false;
		}
		*out_++ = '"';
		out_ = put(out_, name);
		out_ = put_literal(out_, "\":");
		return true;
	}

	ItemForm form_;
	char *out_;
	bool first_ = true;
};

} // namespace loginrec
