// The reader's own rules, and the reader asked about a file: the tool's
// account of what a program gets from getutent() for it.  The name rule
// is checked against utmpname() by the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "input/source.hpp"

namespace loginrec {

// The reader takes a path that is not empty, fits its 1024-byte buffer
// with the terminator, and does not end in a lowercase 'x'.
bool reader_takes_name(std::string_view path);

inline constexpr const char *name_refused =
    "name refused by the reader (empty, longer than 1023 bytes, or ending "
    "in 'x')";

// Throws a file failure naming path when the reader would refuse the
// name; "-" has none.  Asked before the file is opened.
void check_reader_name(const std::string &path);

// Points the reader at file's reader_name(); false when it has none.
bool point_reader_at(const Source &file);

// Why the reader hands out no record of the file, asked of the reader
// itself where it has the file, told by its rules elsewhere: a name it
// refuses, a size that is not whole records, a directory, a read error.
// Empty when it reads the file.  For regular files and directories.
std::optional<std::string> reader_refusal(const Source &file);

} // namespace loginrec
