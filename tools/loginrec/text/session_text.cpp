#include "text/session_text.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "recordio/layout.hpp"
#include "recordio/recordio.hpp"
#include "text/duration.hpp"
#include "text/escape.hpp"
#include "text/item.hpp"
#include "text/machine_cell.hpp"
#include "text/record_text.hpp"
#include "text/table.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr layout::Field shown_fields[] = {
    layout::name, layout::line, layout::host};

// The bytes of the text fields shown, name, line and host.
constexpr std::size_t field_bytes =
    layout::name.width + layout::line.width + layout::host.width;

class SessionTable final : public Printer<Session> {
public:
	SessionTable(const PrintStyle &style, Output &out)
	    : style_(style), out_(out), time_width_(style.time.column())
	{}

	void begin() override
	{
		if (!style_.header)
			return;
		char *at = put_machine_header(
		    out_.room(longest_row + machine_room(style_, "")), style_);
		at = pad(at, put(at, "NAME"), layout::name.width);
		at = pad(at, put(at, "LINE"), layout::line.width);
		at = pad(at, put(at, "HOST"), layout::host.width);
		at = pad(at, put(at, "LOGIN"), time_width_);
		at = pad(at, put(at, "LOGOUT"), time_width_);
		at = put(at, "DURATION\n");
		out_.wrote(at);
	}

	void item(const Session &s) override
	{
		char *at = put_machine_cell(
		    out_.room(longest_row + machine_room(style_, machine())),
		    style_, machine());
		at = put_field_cells(at, record_of(s), shown_fields);
		char *start = at;
		at = pad(start, style_.time.put(at, s.login), time_width_);
		start = at;
		if (s.event)
			at = put(at, "-");
		else if (s.end == End::logout)
			at = style_.time.put(at, s.end_time);
		else
			at = put(at, name_of(s.end));
		if (s.ended()) {
			at = pad(start, at, time_width_);
			auto d = s.duration();
			at = d ? put_duration(at, *d, style_.seconds)
			       : put(at, "overflow");
		}
		*at++ = '\n';
		out_.wrote(at);
	}

private:
	// The fields' cells escaped, padded and spaced, two times, and an
	// end or a duration.
	static constexpr std::size_t longest_row =
	    escaped_size_per_byte * field_bytes + 3 * column_gap +
	    2 * (longest_local_time + column_gap) + longest_duration + 1;

	const PrintStyle &style_;
	Output &out_;
	std::size_t time_width_;
};

// JSON lines or CSV rows: one writer of an item's members, so that the
// two hold the same members in the same order, and the CSV header line
// is written by the same calls.
class SessionItems final : public Printer<Session> {
public:
	SessionItems(ItemForm form, const PrintStyle &style, Output &out)
	    : form_(form), style_(style), out_(out)
	{}

	void begin() override
	{
		if (style_.header && form_ == ItemForm::csv)
			out_.wrote(put_item(
			    machine_first(Item(ItemForm::csv_header, room())),
			    {}));
	}

	void item(const Session &s) override
	{
		out_.wrote(put_item(machine_first(Item(form_, room())), s));
	}

private:
	// The fields' members, four more (an end's word among them), and
	// their numbers, each with its member's name.
	static constexpr std::size_t longest_member = 16;
	static constexpr std::size_t longest_item =
	    json_size_per_byte * field_bytes +
	    (layout::text_fields.size() + 4) * longest_member +
	    3 * longest_number + 4;

	// A session's members, or with a header, their names.
	static char *put_item(Item item, const Session &s)
	{
		const char *record = record_of(s);
		for (const layout::Field &f : shown_fields)
			item.field(record, f);
		std::optional<std::string_view> end_word;
		if (!s.event)
			end_word = name_of(s.end);
		return item.number("login", s.login)
		    .number("logout",
		        s.ended() ? std::optional<std::int64_t>(s.end_time)
		                  : std::nullopt)
		    .word("end", end_word)
		    .number("duration", s.duration())
		    .end();
	}

	char *room()
	{
		return out_.room(
		    longest_item + machine_room(style_, machine()));
	}
	Item machine_first(Item item) const
	{
		return loginrec::machine_first(item, style_, machine());
	}

	ItemForm form_;
	const PrintStyle &style_;
	Output &out_;
};

} // namespace

std::unique_ptr<Printer<Session>> session_printer(
    const PrintStyle &style, Output &out)
{
	switch (style.layout) {
	case Layout::json:
		return std::make_unique<SessionItems>(
		    ItemForm::json, style, out);
	case Layout::csv:
		return std::make_unique<SessionItems>(
		    ItemForm::csv, style, out);
	case Layout::table:
		break;
	}
	return std::make_unique<SessionTable>(style, out);
}

} // namespace loginrec
