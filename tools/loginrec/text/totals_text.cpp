#include "text/totals_text.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "base/decimal.hpp"
#include "recordio/layout.hpp"
#include "rules/bounds.hpp"
#include "text/duration.hpp"
#include "text/escape.hpp"
#include "text/item.hpp"
#include "text/messages.hpp"
#include "text/printer.hpp"
#include "text/table.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr std::size_t key_width = 18, total_width = 12, bar_width = 40;
// A key is a field of a record, a period's name, a machine's name or a
// word of the table's: none is longer than a host or a machine escaped.
constexpr std::size_t longest_key_bytes =
    std::max(layout::host.width, longest_machine_name);
constexpr std::size_t longest_key = escaped_size_per_byte * longest_key_bytes;
// Room for a row: two keys, the total, the count and the bar.
constexpr std::size_t longest_total_row = 2 * (longest_key + column_gap) +
    longest_duration + column_gap + longest_number + column_gap + bar_width + 1;
// Room for an item: two keys and two numbers, each with its member's
// name.
constexpr std::size_t longest_member_name = 16;
constexpr std::size_t longest_item =
    2 * (json_size_per_byte * longest_key_bytes + longest_member_name) +
    2 * (longest_number + longest_member_name) + 4;

std::size_t digits(std::int64_t n)
{
	char text[24];
	return static_cast<std::size_t>(put_number(text, n) - text);
}

// "20.12": hours to the nearest hundredth.
char *put_hours(char *out, std::int64_t seconds)
{
	std::int64_t hours = seconds / 3600,
	             hundredths = (seconds % 3600 * 100 + 1800) / 3600;
	if (hundredths == 100) {
		hours++;
		hundredths = 0;
	}
	out = put_number(out, hours);
	*out++ = '.';
	return put_two_digits(out, static_cast<unsigned>(hundredths));
}

// The answer is held whole before it is shown, so each column is as
// wide as its widest cell as printed, escapes and all, and never less
// than its heading's width: a long key moves its column, not its row.
class TotalsTable final : public Printer<TotalRow> {
public:
	TotalsTable(const TotalAnswer &answer, const Tally &all,
	    const PrintStyle &style, const TotalsFormat &format, Output &out)
	    : format_(format), all_(all), header_(style.header), out_(out),
	      bars_(format.key.size() == 1 && in_time_order(format.key[0])),
	      key_widths_(format.key.size(), key_width - 2)
	{
		std::vector<char> scratch(longest_total_row);
		auto widen = [&](std::size_t &width, const char *end) {
			width = std::max(width,
			    static_cast<std::size_t>(end - scratch.data()));
		};
		for (const TotalRow &r : answer.rows) {
			busiest_ = std::max(busiest_, r.tally.shown());
			count_width_ =
			    std::max(count_width_, digits(r.tally.sessions));
			for (std::size_t i = 0; i < key_widths_.size(); i++)
				widen(key_widths_[i],
				    put_cell(scratch.data(), r, i));
			widen(total_width_,
			    put_total_text(scratch.data(), r.tally));
		}
		widen(total_width_, put_total_text(scratch.data(), all));
	}

	void begin() override
	{
		if (!header_)
			return;
		std::string line;
		for (std::size_t i = 0; i < format_.key.size(); i++) {
			std::string name = part_name(format_.key[i]);
			std::transform(name.begin(), name.end(), name.begin(),
			    [](unsigned char c) { return std::toupper(c); });
			line += name +
			    std::string(
			        key_widths_[i] + column_gap - name.size(), ' ');
		}
		std::string total = format_.hours ? "HOURS" : "TOTAL";
		out_.append(line + total +
		    std::string(total_width_ + column_gap - total.size(), ' ') +
		    "SESSIONS\n");
	}

	void item(const TotalRow &r) override
	{
		char *at = out_.room(longest_total_row);
		for (std::size_t i = 0; i < format_.key.size(); i++)
			at = pad(at, put_cell(at, r, i), key_widths_[i]);
		char *count = put_total(at, r.tally);
		at = put_number(count, r.tally.sessions);
		if (bars_ && busiest_ > 0 && r.tally.shown() > 0)
			at = put_bar(at, count, r.tally);
		*at++ = '\n';
		out_.wrote(at);
	}

	// The row of every session's total.
	void end() override
	{
		char *at = out_.room(longest_total_row);
		at = pad(at, put(at, "(all)"), key_widths_[0]);
		for (std::size_t i = 1; i < format_.key.size(); i++)
			at = pad(at, at, key_widths_[i]);
		at = put_number(put_total(at, all_), all_.sessions);
		*at++ = '\n';
		out_.wrote(at);
	}

private:
	// A key as the table shows it: a local login's host is "(local)",
	// and a key that reads as one of the table's own words, "(local)" or
	// "(all)", has its first byte escaped ("\x28local)"), so that the
	// two are told apart and the text still reads back as the key.
	static char *put_key(char *out, TotalKey part, std::string_view key)
	{
		if (part == TotalKey::host && key.empty())
			return put(out, "(local)");
		if (key == "(local)" || key == "(all)")
			return put_cell_escaped(
			    put(out, "\\x28"), key.substr(1));
		return put_cell_escaped(out, key);
	}

	// The cell of part i of a row's key.
	char *put_cell(char *out, const TotalRow &r, std::size_t i) const
	{
		if (r.group_total && i == 1)
			return put(out, "(all)");
		return i < r.parts.size()
		    ? put_key(out, format_.key[i], r.parts[i])
		    : out;
	}

	char *put_total_text(char *out, const Tally &t) const
	{
		return !t.seconds ? put(out, "overflow")
		    : format_.hours
		    ? put_hours(out, *t.seconds)
		    : put_duration(out, *t.seconds, format_.seconds);
	}

	// The total, padded to its column.
	char *put_total(char *out, const Tally &t) const
	{
		return pad(out, put_total_text(out, t), total_width_);
	}

	// A bar as long as the total beside the busiest, after the count
	// that starts at count, every bar starting in one column.
	char *put_bar(char *out, const char *count, const Tally &t) const
	{
		out = std::fill_n(out,
		    count_width_ - static_cast<std::size_t>(out - count), ' ');
		auto n = static_cast<std::size_t>(
		    static_cast<long double>(t.shown()) * bar_width / busiest_);
		out = put(out, "  ");
		return std::fill_n(
		    out, std::max<std::size_t>(n, t.shown() > 0), '#');
	}

	const TotalsFormat &format_;
	const Tally &all_;
	bool header_;
	Output &out_;
	bool bars_;
	std::vector<std::size_t> key_widths_;
	std::size_t total_width_ = total_width - 2;
	std::int64_t busiest_ = 0;
	std::size_t count_width_ = 0;
};

// Each key's row, for programs, as a JSON line or a CSV row under a
// header line: its group's total and every session's are left to them.
class TotalsItems final : public Printer<TotalRow> {
public:
	TotalsItems(
	    ItemForm form, bool header, const TotalsFormat &format, Output &out)
	    : form_(form), header_(header), format_(format), out_(out)
	{}

	void begin() override
	{
		if (header_)
			out_.wrote(put_item(
			    Item(ItemForm::csv_header, out_.room(longest_item)),
			    TotalRow{}));
	}

	void item(const TotalRow &r) override
	{
		if (!r.group_total)
			out_.wrote(
			    put_item(Item(form_, out_.room(longest_item)), r));
	}

private:
	// A row's members, or with a header, their names.
	char *put_item(Item item, const TotalRow &r) const
	{
		for (std::size_t i = 0; i < format_.key.size(); i++)
			item.text(format_.key.size() == 1
			        ? "key"
			        : part_name(format_.key[i]),
			    i < r.parts.size() ? r.parts[i] : "");
		return item.number("seconds", r.tally.seconds)
		    .number("sessions", r.tally.sessions)
		    .end();
	}

	ItemForm form_;
	bool header_;
	const TotalsFormat &format_;
	Output &out_;
};

std::unique_ptr<Printer<TotalRow>> totals_printer(const TotalAnswer &answer,
    const Tally &all, const PrintStyle &style, const TotalsFormat &format,
    Output &out)
{
	switch (style.layout) {
	case Layout::json:
		return std::make_unique<TotalsItems>(
		    ItemForm::json, false, format, out);
	case Layout::csv:
		return std::make_unique<TotalsItems>(
		    ItemForm::csv, style.header, format, out);
	case Layout::table:
		break;
	}
	return std::make_unique<TotalsTable>(answer, all, style, format, out);
}

} // namespace

const char *part_name(TotalKey part)
{
	return name_in(total_key_choices, part);
}

void print_totals(const TotalAnswer &answer, const Tally &all,
    const PrintStyle &style, const TotalsFormat &format, Output &out)
{
	std::unique_ptr<Printer<TotalRow>> printer =
	    totals_printer(answer, all, style, format, out);
	printer->begin();
	for (const TotalRow &r : answer.rows)
		printer->item(r);
	printer->end();
}

std::vector<std::string> UsageNotes::worded(
    const TotalsFormat &format, const TimeStyle &time) const
{
	std::vector<std::string> lines;
	if (left_out > 0) {
		std::string other =
		    std::string("other ") + part_name(format.key[0]);
		std::string others = other + "s";
		lines.push_back("(all) also counts " +
		    counted(static_cast<std::int64_t>(left_out), other.c_str(),
		        others.c_str()) +
		    ", not shown");
	}
	if (backwards > 0)
		lines.push_back(counted(backwards, "session that ends",
		                    "sessions that end") +
		    " before " +
		    (backwards == 1 ? "it begins is" : "they begin are") +
		    " not counted: sessions shows " +
		    (backwards == 1 ? "it" : "them"));
	if (open > 0)
		lines.push_back(
		    counted(open, "open session is", "open sessions are") +
		    " counted up to " +
		    (!newest_of_each ? time.text(newest) +
		                ", the time of the newest record"
		            : open == 1
		            ? "the time of its machine's newest record"
		            : "the time of their machine's newest "
		              "record") +
		    ": --until now counts up to now");
	if (open_too_late > 0)
		lines.push_back(counted(open_too_late, "open session begins",
		                    "open sessions begin") +
		    (open_after == open_too_late ? " after" : " at or after") +
		    " the newest record and count" +
		    (open_too_late == 1 ? "s" : "") +
		    " nothing: --until now counts " +
		    (open_too_late == 1 ? "it" : "them"));
	return lines;
}

} // namespace loginrec
