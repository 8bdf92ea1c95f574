// The tool's account of what the reader does with a file: it looks at
// the file as the reader does and names the first thing that stops it,
// and hands the file to the reader.  The name rule is checked against
// utmpname() by the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "input/file_facts.hpp"

namespace loginrec {

// The reader takes a path that is not empty, fits its 1024-byte buffer
// with the terminator, and does not end in a lowercase 'x'.
bool reader_takes_name(std::string_view path);

inline constexpr const char *name_refused =
    "name refused by the reader (empty, longer than 1023 bytes, or ending "
    "in 'x')";

// Points the reader at file's reader_name(); false when it has none.
bool point_reader_at(const RecordFile &file);
// Whether the reader, pointed at the file, hands out its first record,
// or the file is empty; the reader is closed again after.
bool reader_reads(const FileFacts &facts);

// Why the reader hands out no record of the file, asked of the reader
// itself where it has the file, told by its rules elsewhere: a name it
// refuses, a size that is not whole records, a directory, a read error.
// Empty when it reads the file.  For regular files and directories.
std::optional<std::string> reader_refusal(const RecordFile &file);

// Throws a file_error Failure naming path when the reader would refuse
// the name; "-" has none.
void check_reader_name(const std::string &path);
// What a regular file holds instead of 40-byte records, as its first
// bytes tell: "content", text or a compressed file, or "layout", the
// 384-byte layout of GNU/Linux.
struct OtherContent {
	const char *what;
	std::string why;
};
std::optional<OtherContent> other_content(const RecordFile &file);

// Throws a file_error Failure naming the file when it is a regular file
// that holds other content, unless no_layout_check says to read it as
// records all the same.
void check_layout(const RecordFile &file, bool no_layout_check);

} // namespace loginrec
