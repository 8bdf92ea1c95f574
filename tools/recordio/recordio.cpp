/*
 * Turns login records into fixed 40-byte images and back, and writes such bytes to files. Encoding
 * puts line, name and host side by side at offsets 0, 8 and 16 and the 64-bit time at 32, and
 * decoding reads the same places. Both directions settle byte order through one helper, and both
 * file writers share one path that opens, writes, closes and throws on failure.
 */
#include "recordio.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace recordio {
namespace {

void put_field(unsigned char *dst, std::size_t width, std::string_view value,
    const char *what)
{
	if (value.size() > width)
		throw std::length_error(std::string(what) + " is longer than " +
		    std::to_string(width) + " bytes");
	// Bytes past the value are left untouched: the zero padding comes from the cleared array
	// encode() starts with.
	std::copy(value.begin(), value.end(), dst);
}

std::string get_field(const unsigned char *src, std::size_t width)
{
	// The search stops at width, since a value that fills its field has no zero byte after it.
	const auto *end =
	    static_cast<const unsigned char *>(std::memchr(src, 0, width));
	std::size_t len =
	    end != nullptr ? static_cast<std::size_t>(end - src) : width;
	return std::string(reinterpret_cast<const char *>(src), len);
}

bool stored_big(ByteOrder order)
{
	if (order == ByteOrder::native)
		return std::endian::native == std::endian::big;
	return order == ByteOrder::big;
}

void write_with_flags(
    const std::string &path, std::string_view bytes, int flags)
{
	int fd =
	    ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
	if (fd < 0)
		throw std::system_error(errno, std::generic_category(), path);
	bool written = write_all(fd, bytes);
	// Saved at once, because close() may overwrite errno.
	int err = errno;
	// A failed close counts only after a good write, so the first error is the one reported.
	if (::close(fd) != 0 && written) {
		written = false;
		err = errno;
	}
	if (!written)
		throw std::system_error(err, std::generic_category(), path);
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
	for (std::size_t i = 0; i < 8; i++) {
		std::size_t shift = big ? 8 * (7 - i) : 8 * i;
		// Widened before the shift: a byte promotes to int, too narrow for shifts up to 56. A
		// big-endian time of 1 has its 1 in bytes[7], shifted by 0.
		v |= static_cast<std::uint64_t>(bytes[i]) << shift;
	}
	return static_cast<std::int64_t>(v);
}

void store_time(unsigned char *bytes, std::int64_t time, ByteOrder order)
{
	auto v = static_cast<std::uint64_t>(time);
	bool big = stored_big(order);
	for (std::size_t i = 0; i < 8; i++) {
		std::size_t shift = big ? 8 * (7 - i) : 8 * i;
		bytes[i] = static_cast<unsigned char>(v >> shift);
	}
}

Bytes encode(const Record &record, ByteOrder order)
{
	return encode(
	    RecordView{record.line, record.name, record.host, record.time},
	    order);
}

Bytes encode(const RecordView &record, ByteOrder order)
{
	Bytes out{};
	put_field(out.data(), line_width, record.line, "line");
	put_field(out.data() + line_width, name_width, record.name, "name");
	put_field(out.data() + line_width + name_width, host_width, record.host,
	    "host");
	store_time(out.data() + time_offset, record.time, order);
	return out;
}

Record decode(const unsigned char *bytes, ByteOrder order)
{
	return Record{
	    get_field(bytes, line_width),
	    get_field(bytes + line_width, name_width),
	    get_field(bytes + line_width + name_width, host_width),
	    load_time(bytes + time_offset, order),
	};
}

std::string encode_file(std::span<const Record> records, ByteOrder order)
{
	std::string out;
	out.reserve(records.size() * record_size);
	for (const Record &r : records) {
		Bytes b = encode(r, order);
		out.append(reinterpret_cast<const char *>(b.data()), b.size());
	}
	return out;
}

bool write_all(int fd, std::string_view bytes)
{
	while (!bytes.empty()) {
		ssize_t n = ::write(fd, bytes.data(), bytes.size());
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return false;
		// After a short write, the loop goes on with what is left.
		bytes.remove_prefix(static_cast<std::size_t>(n));
	}
	return true;
}

void write_file(const std::string &path, std::string_view bytes)
{
	// The old content is gone once the open succeeds, so a later failure can leave a partial file.
	write_with_flags(path, bytes, O_TRUNC);
}

void append_file(const std::string &path, std::string_view bytes)
{
	write_with_flags(path, bytes, O_APPEND);
}

} // namespace recordio
