// Any 40 bytes: the table row and the JSON line list prints of them hold
// no control byte, and the JSON line made back gives the same record,
// each field up to its first zero byte, the time exactly.
#include <cstdint>
#include <cstring>
#include <string>

#include "in_process.hpp"
#include "json/json_record.hpp"
#include "text/record_text.hpp"

namespace {

namespace layout = recordio::layout;
using in_process::require;

bool plain_text(const char *start, const char *end)
{
	for (const char *at = start; at < end; at++)
		if (*at < 0x20 || *at > 0x7e)
			return false;
	return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	char record[layout::record_size] = {};
	std::memcpy(record, data, std::min(size, sizeof record));
	auto order = size > sizeof record && (data[sizeof record] & 1) != 0
	    ? recordio::ByteOrder::big
	    : recordio::ByteOrder::little;
	std::int64_t time = recordio::record_time(record, order);

	char row[loginrec::longest_row];
	char *end =
	    loginrec::put_record_row(row, record, time, loginrec::TimeStyle{});
	require(end[-1] == '\n' && plain_text(row, end - 1), "a plain row");

	char json[loginrec::longest_json_line + 1];
	end = loginrec::put_record_json(json, record, time);
	require(end[-1] == '\n' && plain_text(json, end - 1), "a plain line");
	*end = '\0';

	loginrec::JsonRecordParser parser;
	std::optional<std::size_t> length =
	    parser.read({json, static_cast<std::size_t>(end - json)}, true);
	require(length.has_value(), "the line parses");
	const recordio::Bytes back = recordio::encode(parser.record(), order);
	const char *rebuilt = reinterpret_cast<const char *>(back.data());
	for (const layout::Field &f : layout::text_fields)
		require(recordio::field_view(rebuilt, f) ==
		        recordio::field_view(record, f),
		    std::string(f.name) + " comes back");
	require(
	    recordio::record_time(rebuilt, order) == time, "time comes back");
	require(std::memcmp(rebuilt, record, sizeof record) == 0,
	    "the JSON line gives the record back byte for byte");
	return 0;
}
