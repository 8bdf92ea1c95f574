#include "input/content.hpp"

#include <algorithm>

#include "recordio/byte_tests.hpp"
#include "recordio/layout.hpp"

namespace loginrec {
namespace {

// Each format's name and program are literals, so their views end in a
// zero byte.
struct Compression {
	std::string_view magic, format, tool;
};

constexpr Compression compressions[] = {
    {"\x1f\x8b", "gzip", "gzip"},
    {"\xfd"
     "7zXZ\x00",
        "xz", "xz"},
    {"BZh", "bzip2", "bzip2"},
    {"\x28\xb5\x2f\xfd", "zstd", "zstd"},
    // The legacy format of lzma(1), which xz reads too: the usual
    // properties and the start of a dictionary's size.
    {"\x5d\x00\x00", "lzma", "xz"},
};

// A zstd file may begin with a skippable frame, of magic 0x184D2A5?.
constexpr Compression zstd_skippable = {"", "zstd", "zstd"};

const Compression *compression_of(std::string_view head)
{
	for (const Compression &c : compressions)
		if (head.starts_with(c.magic))
			return &c;
	if (head.size() >= 4 &&
	    (static_cast<unsigned char>(head[0]) & 0xf0) == 0x50 &&
	    head.substr(1, 3) == "\x2a\x4d\x18")
		return &zstd_skippable;
	return nullptr;
}

} // namespace

std::optional<ContentFinding> not_records(std::string_view head)
{
	if (const Compression *c = compression_of(head))
		return ContentFinding{ContentFinding::What::compressed,
		    c->format, c->tool, 0, false};
	if (head.empty() || head.find('\0') != std::string_view::npos)
		return std::nullopt;
	std::size_t first = head.find_first_not_of(" \t\r\n");
	return ContentFinding{ContentFinding::What::text, {}, {}, head.size(),
	    first != std::string_view::npos && head[first] == '{'};
}

namespace {

constexpr std::uint32_t last_type = 9; // accounting

struct Text {
	std::size_t offset, width;
};
// host ends at 76 + 256 = 332, within the 384 bytes, so each field can be cut whole from a record.
constexpr Text line{8, 32}, user{44, 32}, host{76, 256};

// The bytes 07 00 00 00 give 7 read as little-endian but 117440512 as big-endian. A small type
// code read in the wrong order thus lands far above last_type.
std::uint32_t load32(std::string_view record, bool big)
{
	std::uint32_t v = 0;
	for (std::size_t i = 0; i < 4; i++) {
		// Without the cast a byte of 0x80 or more could be sign-extended and set the higher bits
		// too.
		auto byte = static_cast<unsigned char>(record[i]);
		v |= std::uint32_t{byte} << (big ? 8 * (3 - i) : 8 * i);
	}
	return v;
}

// Printable ASCII up to a zero byte within the field, then nothing but
// zero bytes: what every writer of that layout leaves.
bool plain_text(std::string_view record, Text t)
{
	std::string_view field = record.substr(t.offset, t.width);
	std::size_t end = field.find('\0');
	if (end == std::string_view::npos)
		return false;
	std::string_view text = field.substr(0, end);
	return std::all_of(text.begin(), text.end(),
	           [](char c) { return recordio::printable(c); }) &&
	    field.find_first_not_of('\0', end) == std::string_view::npos;
}

// Whether every record at the start holds a known type code and plain
// text fields, and one at least is not a free slot.
bool looks_foreign(std::string_view head, bool big)
{
	bool any_in_use = false;
	for (std::size_t at = 0; at + foreign_record_size <= head.size();
	     at += foreign_record_size) {
		std::string_view record = head.substr(at, foreign_record_size);
		std::uint32_t type = load32(record, big);
		if (type > last_type)
			return false;
		// A free slot's text is not checked, and it does not count as evidence for the layout:
		// zero is type 0 in either order.
		if (type == 0)
			continue;
		if (!plain_text(record, line) || !plain_text(record, user) ||
		    !plain_text(record, host))
			return false;
		any_in_use = true;
	}
	return any_in_use;
}

} // namespace

std::optional<std::int64_t> foreign_records(
    std::string_view head, std::int64_t size)
{
	constexpr auto record = static_cast<std::int64_t>(foreign_record_size);
	// A copy cut short is named too: its size alone proves nothing.
	if (size < record || head.size() < foreign_record_size)
		return std::nullopt;
	// The writer's byte order is unknown, so both are tried; within one try every record must
	// agree on it.
	if (!looks_foreign(head, false) && !looks_foreign(head, true))
		return std::nullopt;
	// The head decides the layout, the size gives the count: 1000 bytes make 2 records, and the
	// 232 over are dropped here but told by foreign_layout_text.
	return size / record;
}

} // namespace loginrec
