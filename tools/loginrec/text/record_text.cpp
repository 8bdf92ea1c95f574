#include "text/record_text.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>

#include "base/decimal.hpp"
#include "base/output.hpp"
#include "recordio/byte_tests.hpp"
#include "recordio/field_scan.hpp"
#include "recordio/recordio.hpp"
#include "text/escape.hpp"
#include "text/table.hpp"

namespace loginrec {

namespace layout = recordio::layout;

namespace {

// A field every reader sees as it stands: printable, no backslash, and
// no space at either end for the padding to hide.
bool shown_as_it_is(const recordio::FieldScan &scan)
{
	return scan.printable && !scan.backslash &&
	    (scan.text.empty() ||
	        (scan.text.front() != ' ' && scan.text.back() != ' '));
}

// The first length bytes at text, then spaces to width and the gap, a
// word at a time: width is a whole number of words, and the bytes past
// length are read but not shown.
char *put_padded_words(
    char *out, const char *text, std::size_t length, std::size_t width)
{
	constexpr std::size_t word = sizeof(std::uint64_t);
	for (std::size_t at = 0; at < width; at += word) {
		std::uint64_t w = 0;
		std::memcpy(&w, text + at, word);
		std::size_t shown = length > at ? length - at : 0;
		if (shown < word) {
			std::uint64_t keep = recordio::first_bytes(shown);
			w = (w & keep) | (recordio::every_byte(' ') & ~keep);
		}
		std::memcpy(out + at, &w, word);
	}
	std::memset(out + width, ' ', column_gap);
	return out + width + column_gap;
}

[[gnu::always_inline]] inline char *put_cell(
    char *out, const char *record, const layout::Field &f)
{
	recordio::FieldScan scan = recordio::scan_field(record, f);
	if (!shown_as_it_is(scan))
		return pad(out, put_cell_escaped(out, scan.text), f.width);
	return put_padded_words(
	    out, scan.text.data(), scan.text.size(), f.width);
}

// Whole words from text: the bytes past length are written too, and
// the next output overwrites them.
char *put_words(
    char *out, const char *text, std::size_t length, std::size_t width)
{
	for (std::size_t at = 0; at < width; at += sizeof(std::uint64_t))
		std::memcpy(out + at, text + at, sizeof(std::uint64_t));
	return out + length;
}

// "line":" and the like, each copied as one word.
struct JsonKey {
	char text[sizeof(std::uint64_t)] = {};
	std::size_t size = 0;
};

constexpr JsonKey json_key(std::string_view name)
{
	JsonKey key;
	for (std::string_view part :
	    {std::string_view("\""), name, std::string_view("\":\"")})
		for (char c : part)
			key.text[key.size++] = c;
	return key;
}

using JsonKeys = std::array<JsonKey, layout::text_fields.size()>;

constexpr JsonKeys make_json_keys()
{
	JsonKeys keys{};
	for (std::size_t i = 0; i < keys.size(); i++)
		keys[i] = json_key(layout::text_fields[i].name);
	return keys;
}

constexpr JsonKeys json_keys = make_json_keys();

const JsonKey &key_of(const layout::Field &f)
{
	std::size_t i = 0;
	while (layout::text_fields[i].offset != f.offset)
		i++;
	return json_keys[i];
}

// The fields are escaped to printable ASCII first, so a JSON string
// needs only its quotes and backslashes escaped.  Bytes after a field's
// terminating zero are written too, its zero as \x00, so that make
// gives the record back byte for byte.
[[gnu::always_inline]] inline char *put_json_field(
    char *out, const char *record, const layout::Field &f)
{
	const JsonKey &key = key_of(f);
	std::memcpy(out, key.text, sizeof key.text);
	out += key.size;
	recordio::FieldScan scan = recordio::scan_field(record, f);
	if (json_as_it_is(scan))
		out =
		    put_words(out, scan.text.data(), scan.text.size(), f.width);
	else
		out = put_json_escaped(out, recordio::field_bytes(record, f));
	return put_literal(out, "\",");
}

// The time's digits, remembered: most of a file's times differ from the
// one before only in their last two digits.
char *put_time_number(char *out, std::int64_t time)
{
	static std::int64_t last = -1;
	static char digits[20];
	static std::size_t length = 0;
	if (time >= 100 && last >= 100 && time / 100 == last / 100) {
		std::memcpy(out, digits, sizeof digits);
		put_two_digits(
		    out + length - 2, static_cast<unsigned>(time % 100));
		return out + length;
	}
	char *end = put_decimal(out, time);
	length = static_cast<std::size_t>(end - out);
	std::memcpy(digits, out, length);
	last = time;
	return end;
}

} // namespace

char *put_field_cells(char *out, const char *record, Fields fields)
{
	return std::accumulate(fields.begin(), fields.end(), out,
	    [record](char *at, const layout::Field &f) {
		    return put_cell(at, record, f);
	    });
}

char *put_json_fields(char *out, const char *record, Fields fields)
{
	return std::accumulate(fields.begin(), fields.end(), out,
	    [record](char *at, const layout::Field &f) {
		    return put_json_field(at, record, f);
	    });
}

char *put_record_row(
    char *out, const char *record, std::int64_t time, const TimeStyle &style)
{
	// Field by field, so that each one's width is known where it is
	// written.
	out = put_cell(out, record, layout::line);
	out = put_cell(out, record, layout::name);
	out = put_cell(out, record, layout::host);
	out = style.put(out, time);
	*out++ = '\n';
	return out;
}

char *put_record_json(char *out, const char *record, std::int64_t time,
    std::string_view first_members)
{
	*out++ = '{';
	out = put(out, first_members);
	out = put_json_field(out, record, layout::line);
	out = put_json_field(out, record, layout::name);
	out = put_json_field(out, record, layout::host);
	static_assert(layout::time_name == "time");
	out = put_time_number(put_literal(out, "\"time\":"), time);
	return put_literal(out, "}\n");
}

char *put_record_item(Item item, const char *record, std::int64_t time)
{
	for (const layout::Field &f : layout::text_fields)
		item.field(record, f);
	return item.number(layout::time_name, time).end();
}

} // namespace loginrec
