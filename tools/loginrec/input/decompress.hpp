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

// The memory a decoder may use unless given another (--memlimit): what
// zstd's own tool allows a window, and twice what xz's largest preset
// needs.  An xz or zstd file may state a window of gigabytes, which the
// decoder would fill as it writes.
inline constexpr std::int64_t default_decoder_memory = std::int64_t{128} << 20;

// A decoder that takes in this many bytes in a row and gives nothing
// for them is reading padding or skippable frames without end, and is
// stopped.
inline constexpr std::int64_t most_input_without_output = std::int64_t{64}
    << 20;

// Whether the tool reads files compressed this way itself: "gzip", "xz",
// "zstd".
bool reads_compressed(std::string_view format);

// The data of the file open at fd, from offset on, handed to write a
// piece at a time, the decoder using at most memory bytes; returns how
// many zero bytes followed it (after gzip's last member, which gzip -dc
// skips too).  The file's
// holes are never read: its data must reach its end, and a hole within
// it is zero bytes.  Throws a file failure naming name when the data is
// damaged or ends before it is whole, stops before the file's size,
// needs more memory, gives nothing for most_input_without_output bytes,
// or a read fails.
std::int64_t decompress(std::string_view format, int fd, std::int64_t offset,
    const std::string &name, std::int64_t memory,
    const std::function<void(std::string_view)> &write);

} // namespace loginrec
