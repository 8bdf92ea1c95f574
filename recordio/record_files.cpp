/*
 * Encodes records into one contiguous string, and writes byte strings to disk through one helper
 * that the replacing and extending calls share, differing only in open mode.
 */
#include "recordio/record_files.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace recordio {
namespace {

void write_with_mode(
    const std::string &path, std::string_view bytes, std::ios::openmode mode)
{
	std::ofstream out(path, std::ios::binary | mode);
	errno = 0;
	if (out)
		out.write(
		    bytes.data(), static_cast<std::streamsize>(bytes.size()));
	// Closing flushes what is still buffered, so a write error that appears only now still reaches
	// the check below.
	if (out)
		out.close();
	if (!out)
		throw std::system_error(
		    errno != 0 ? errno : EIO, std::generic_category(), path);
}

} // namespace

std::string encode_file(std::span<const Record> records, ByteOrder order)
{
	std::string out;
	out.reserve(records.size() * layout::record_size);
	for (const Record &r : records) {
		Bytes b = encode(r, order);
		out.append(reinterpret_cast<const char *>(b.data()), b.size());
	}
	return out;
}

void write_file(const std::string &path, std::string_view bytes)
{
	write_with_mode(path, bytes, std::ios::trunc);
}

void append_file(const std::string &path, std::string_view bytes)
{
	write_with_mode(path, bytes, std::ios::app);
}

} // namespace recordio
