/*
 * Converts between records and their 40-byte form. Encoding starts from a zeroed buffer, copies in
 * the three text fields and stores the time byte by byte; decoding cuts each text field at its
 * first zero and reassembles the time. Both directions share one shift rule, so a time loads back
 * unchanged when given the order it was stored in. The view functions return pointers into the
 * caller's record, which must outlive them, while decode copies the text into strings of its own.
 */
#include "recordio/recordio.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utmp.h>

#include "recordio/byte_tests.hpp"
#include "recordio/field_scan.hpp"

namespace recordio {

// The layout table and the public header describe the same record.
static_assert(sizeof(struct utmp) == layout::record_size);
static_assert(offsetof(struct utmp, ut_line) == layout::line.offset &&
    sizeof(utmp::ut_line) == layout::line.width);
static_assert(offsetof(struct utmp, ut_name) == layout::name.offset &&
    sizeof(utmp::ut_name) == layout::name.width);
static_assert(offsetof(struct utmp, ut_host) == layout::host.offset &&
    sizeof(utmp::ut_host) == layout::host.width);
static_assert(offsetof(struct utmp, ut_time) == layout::time_offset &&
    sizeof(utmp::ut_time) == layout::time_width);

namespace {

// Copies n bytes, n at most twice the size of Word, as two Words that
// overlap where n is less: a call to copy so few bytes costs more.
template <typename Word>
void copy_as_two(unsigned char *to, const char *from, std::size_t n)
{
	// n must also be at least the size of Word, or the second copy would start before both
	// buffers. For n = 11 and 8-byte words, the copies cover bytes 0 to 7 and 3 to 10.
	std::memcpy(to, from, sizeof(Word));
	std::memcpy(
	    to + n - sizeof(Word), from + n - sizeof(Word), sizeof(Word));
}

// A field wider than two 8-byte words would have middle bytes that copy_as_two never reaches.
static_assert(layout::host.width <= 2 * sizeof(std::uint64_t));

void put_field(
    unsigned char *record, const layout::Field &field, std::string_view value)
{
	if (value.size() > field.width)
		throw std::length_error(std::string(field.name) +
		    " is longer than " + std::to_string(field.width) +
		    " bytes");
	unsigned char *to = record + field.offset;
	std::size_t n = value.size();
	if (n >= sizeof(std::uint64_t))
		copy_as_two<std::uint64_t>(to, value.data(), n);
	else if (n >= sizeof(std::uint32_t))
		copy_as_two<std::uint32_t>(to, value.data(), n);
	else
		std::copy(value.begin(), value.end(), to);
}

bool stored_big(ByteOrder order)
{
	if (order == ByteOrder::native)
		return std::endian::native == std::endian::big;
	return order == ByteOrder::big;
}

std::size_t shift_of(std::size_t i, bool big)
{
	// Byte 0 holds the highest eight bits in big order, shift 56, and the lowest eight in little
	// order, shift 0.
	return big ? 8 * (layout::time_width - 1 - i) : 8 * i;
}

} // namespace

ByteOrder other_byte_order()
{
	return std::endian::native == std::endian::big ? ByteOrder::little
	                                               : ByteOrder::big;
}

std::int64_t load_time(const unsigned char *bytes, ByteOrder order)
{
	std::uint64_t v = 0;
	bool big = stored_big(order);
	for (std::size_t i = 0; i < layout::time_width; i++)
		v |= static_cast<std::uint64_t>(bytes[i]) << shift_of(i, big);
	return static_cast<std::int64_t>(v);
}

void store_time(unsigned char *bytes, std::int64_t time, ByteOrder order)
{
	auto v = static_cast<std::uint64_t>(time);
	bool big = stored_big(order);
	for (std::size_t i = 0; i < layout::time_width; i++)
		bytes[i] = static_cast<unsigned char>(v >> shift_of(i, big));
}

Bytes encode(const Record &record, ByteOrder order)
{
	return encode(
	    RecordView{record.line, record.name, record.host, record.time},
	    order);
}

Bytes encode(const RecordView &record, ByteOrder order)
{
	// The zeros are the padding: put_field writes only the bytes of the value.
	Bytes out{};
	put_field(out.data(), layout::line, record.line);
	put_field(out.data(), layout::name, record.name);
	put_field(out.data(), layout::host, record.host);
	store_time(out.data() + layout::time_offset, record.time, order);
	return out;
}

std::string_view field_bytes(const char *record, const layout::Field &field)
{
	std::string_view shown = field_view(record, field);
	if (shown.size() == field.width)
		return shown;
	std::string_view all(record + field.offset, field.width);
	std::size_t last = all.find_last_not_of('\0');
	// A field holding "ab", a zero, "cd" and then zeros gives five bytes here, where field_view
	// gives two. When nothing but zeros follows the text, last falls inside it, or is npos for an
	// all-zero field, and the shorter view is right.
	return last == std::string_view::npos || last < shown.size()
	    ? shown
	    : all.substr(0, last + 1);
}

std::string_view field_view(const char *record, const layout::Field &field)
{
	return {record + field.offset, text_length(record, field)};
}

std::int64_t record_time(const char *record, ByteOrder order)
{
	return load_time(reinterpret_cast<const unsigned char *>(record) +
	        layout::time_offset,
	    order);
}

Record decode(const unsigned char *bytes, ByteOrder order)
{
	const auto *record = reinterpret_cast<const char *>(bytes);
	return Record{
	    std::string(field_view(record, layout::line)),
	    std::string(field_view(record, layout::name)),
	    std::string(field_view(record, layout::host)),
	    load_time(bytes + layout::time_offset, order),
	};
}

} // namespace recordio
