/*
 * Builds 384-byte records in memory by writing each field at a fixed offset into a zeroed block,
 * then joins the blocks in the order given. Numbers follow the requested byte order; text is
 * copied as it is.
 */
#include "foreign_records.hpp"

#include <algorithm>

namespace test {
namespace {

constexpr std::size_t record_size = 384;

void put32(std::string &out, std::size_t at, std::uint32_t v,
    recordio::ByteOrder order)
{
	// Native counts as big when the opposite of the host's order is little. The value 7 is stored
	// as 00 00 00 07 in big order and 07 00 00 00 in little.
	bool big = order == recordio::ByteOrder::big ||
	    (order == recordio::ByteOrder::native &&
	        recordio::other_byte_order() == recordio::ByteOrder::little);
	for (std::size_t i = 0; i < 4; i++)
		out[at + i] =
		    static_cast<char>(v >> (big ? 8 * (3 - i) : 8 * i));
}

// Writes no terminator and checks no width, so text must fit its field: "ts/0" fills bytes 40 to
// 43, right up to the user at 44.
void put_text(std::string &out, std::size_t at, const std::string &text)
{
	std::copy(
	    text.begin(), text.end(), out.begin() + static_cast<long>(at));
}

} // namespace

const std::vector<ForeignRecord> five_foreign_records = {
    {2, 0, "~", "~~", "reboot", "6.1.0-28-amd64", 1797926400},
    {1, 53, "~", "~~", "runlevel", "6.1.0-28-amd64", 1797926410},
    {7, 812, "tty1", "tty1", "alice", "", 1797930000},
    {7, 901, "pts/0", "ts/0", "bob", "10.0.4.17", 1797931000},
    {8, 901, "pts/0", "ts/0", "", "", 1797932000},
};

std::string foreign_bytes(
    const std::vector<ForeignRecord> &records, recordio::ByteOrder order)
{
	std::string out;
	for (const ForeignRecord &r : records) {
		std::string b(record_size, '\0');
		put32(b, 0, r.type, order);
		put32(b, 4, r.pid, order);
		put_text(b, 8, r.line);
		put_text(b, 40, r.id);
		put_text(b, 44, r.user);
		put_text(b, 76, r.host);
		put32(b, 340, static_cast<std::uint32_t>(r.seconds), order);
		out += b;
	}
	return out;
}

} // namespace test
