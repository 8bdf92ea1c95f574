/*
 * Turns what is odd in a record into lines of findings and notes, counting them as it goes.
 * record() checks the text fields and then the time. start() counts a line and takes room for it
 * in the output, and finish() hands it over unless quiet, so the counts hold in quiet mode too.
 */
#include "record_checker.hpp"

#include <cstdint>

#include "escape.hpp"
#include "time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// Times a login record plausibly holds: from 1970 to about 2242.
bool plausible_time(std::int64_t t)
{
	return t > 0 && t < (std::int64_t{1} << 33);
}

bool printable(std::string_view text)
{
	for (char ch : text) {
		auto c = static_cast<unsigned char>(ch);
		if (c < 0x20 || c > 0x7e)
			return false;
	}
	return true;
}

} // namespace

void Checker::record(std::size_t n, const char *bytes)
{
	for (const layout::Field &f : layout::text_fields)
		field(n, bytes, f);
	auto native = recordio::record_time(bytes, recordio::ByteOrder::native);
	auto swapped =
	    recordio::record_time(bytes, recordio::other_byte_order());
	// A time of 0 is not plausible but stays 0 when swapped, so it gives no finding; nor does a
	// time implausible in both orders.
	if (!other_order_ && !plausible_time(native) &&
	    plausible_time(swapped)) {
		char *end = put_number(put(start(n), "time "), native);
		end = put(
		    end, " looks stored in the other byte order (would be ");
		end = put_time(end, swapped);
		finish(put(end, ")"));
	}
}

void Checker::file_in_the_other_order(std::string_view finding)
{
	// Silences the time finding only in later calls of record(), so this has to come before the
	// first record.
	other_order_ = true;
	findings_++;
	if (!quiet_)
		out_.print("{}\n", finding);
}

void Checker::field(std::size_t n, const char *bytes, const layout::Field &f)
{
	std::string_view text = recordio::field_view(bytes, f);
	if (text.size() == f.width) {
		char *end = put(put(start(n, "note: "), f.name), " fills its ");
		end = put_number(end, f.width);
		finish(put(end, " bytes with no terminating zero"));
	}
	if (!printable(text)) {
		char *end =
		    put(put(start(n), f.name), " has non-printable bytes: \"");
		end = put_escaped(end, text);
		finish(put(end, "\""));
	}
	// Begins at the terminator; a field filled to its width leaves nothing to look at here.
	for (std::size_t i = text.size(); i < f.width; i++)
		if (bytes[f.offset + i] != '\0') {
			char *end = put(start(n), f.name);
			finish(put(end,
			    " has non-zero bytes after its terminating zero"));
			break;
		}
}

char *Checker::start(std::size_t n, std::string_view kind)
{
	(kind.empty() ? findings_ : notes_)++;
	return put(
	    put(put_number(put(out_.room(longest_finding), "record "), n),
	        ": "),
	    kind);
}

void Checker::finish(char *end)
{
	*end++ = '\n';
	if (!quiet_)
		out_.wrote(end);
}

} // namespace loginrec
