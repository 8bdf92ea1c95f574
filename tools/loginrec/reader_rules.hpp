// The tool's account of what the reader does with a file: it looks at
// the file as the reader does and names the first thing that stops it,
// and hands the file to the reader.  The name rule is checked against
// utmpname() by the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace loginrec {

// The reader takes a path that is not empty, fits its 1024-byte buffer
// with the terminator, and does not end in a lowercase 'x'.
bool reader_takes_name(std::string_view path);

inline constexpr const char *name_refused =
    "name refused by the reader (empty, longer than 1023 bytes, or ending "
    "in 'x')";

// The path the tool reads for "-", standard input.
inline constexpr const char *standard_input_path = "/dev/stdin";

enum class FileKind {
	regular,
	directory,
	character_device,
	block_device,
	fifo, // a named FIFO or a pipe
	socket,
	other
};

FileKind kind_of(mode_t mode);
// "a character device", for messages.
const char *describe(FileKind kind);

struct FileFacts {
	std::string open_error; // set when the file cannot be opened or read
	FileKind kind = FileKind::regular;
	std::int64_t size = 0; // as the file status gives it

	// Whether list, and every command that reads records, reads it:
	// regular files, pipes and FIFOs.  Devices could go on without end.
	bool readable_as_records() const
	{
		return kind == FileKind::regular || kind == FileKind::fifo;
	}
	// Why the reader gives no record for a regular file of this size;
	// empty when it accepts it.
	std::optional<std::string> refusal() const;
};

// The facts of path, or of standard input for "-", without reading it
// and without waiting on a FIFO.
FileFacts inspect(const std::string &path);
// The same; throws a file_error Failure, naming path, when the file
// cannot be opened.
FileFacts openable_facts(const std::string &path);

// Points the reader at path, standard input for "-"; false when it
// refuses the name.
bool point_reader_at(const std::string &path);
// Whether the reader, pointed at the file, hands out its first record,
// or the file is empty; the reader is closed again after.
bool reader_reads(const FileFacts &facts);

// The file a command that reads records hands to the reader: the reader
// pointed at it, and its facts.  Throws a file_error Failure, naming
// path, when the reader refuses the name, the file cannot be opened, or
// it is a regular file in the 384-byte layout and the layout is checked.
FileFacts reader_file(const std::string &path, bool no_layout_check);

} // namespace loginrec
