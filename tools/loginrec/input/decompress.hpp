// Compressed files read as they lie: gzip through zlib, xz through
// liblzma and zstd through libzstd, each where the build found its
// library.  A file is decompressed whole, its members one after another
// as gzip -dc does, into what the caller writes it to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace loginrec {

// Whether the tool reads files compressed this way itself: "gzip", "xz",
// "zstd".
bool reads_compressed(std::string_view format);

// The data of the file open at fd, from offset on, handed to write a
// piece at a time.  Throws a file failure naming name when the data is
// damaged or ends before it is whole, or a read fails.
void decompress(std::string_view format, int fd, std::int64_t offset,
    const std::string &name,
    const std::function<void(std::string_view)> &write);

} // namespace loginrec
