// The tool's account of what the reader does with a file: it looks at
// the file as the reader does and names the first thing that stops it,
// and hands the file to the reader.  The name rule is checked against
// utmpname() by the tests.
//
// A file is opened once, and everything the tool says of it is said of
// that open file: a path swapped for another file (a link to a device,
// say) between a look and a read changes nothing.  The reader is handed
// the same file under the name Linux gives an open file in
// /proc/self/fd; where that name does not lead back to it, and for
// standard input and FIFOs, the tool walks the records itself through
// the descriptor, by the reader's rules.
#pragma once

#include <cstdint>
#include <memory>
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

// Descriptor 0 as the tool was handed it; throws a file_error Failure,
// "standard input is closed", when it was started without one.
int standard_input();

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
	FileKind kind = FileKind::regular;
	std::int64_t size = 0;  // as the file status gives it
	std::int64_t start = 0; // where reading starts: standard input's offset

	// Whether list, and every command that reads records, reads it:
	// regular files, pipes and FIFOs.  Devices could go on without end.
	bool readable_as_records() const
	{
		return kind == FileKind::regular || kind == FileKind::fifo;
	}
	// The bytes from start to the end of a regular file.
	std::int64_t length() const { return size > start ? size - start : 0; }
	// Why the reader gives no record for a regular file of this length;
	// empty when it accepts it.
	std::optional<std::string> refusal() const;
};

// A file a command reads, opened once.  Devices and sockets are not
// opened: their facts come from the status of the name alone.
class RecordFile {
public:
	// path, or standard input for "-".  Throws a file_error Failure
	// naming path when the file cannot be opened, and "standard input
	// is closed" when the tool was started without one.
	explicit RecordFile(const std::string &path);
	RecordFile(const RecordFile &) = delete;
	RecordFile &operator=(const RecordFile &) = delete;
	~RecordFile();

	const std::string &path() const { return path_; }
	int descriptor() const { return fd_; } // -1 when not opened
	const FileFacts &facts() const { return facts_; }
	// The name the reader opens this very file by, or empty when the
	// tool reads it itself.
	const std::string &reader_name() const { return reader_name_; }
	// The size the open file has now; empty when that cannot be told.
	std::optional<std::int64_t> size_now() const;

private:
	void open_named();
	void give_reader_the_same_file();

	std::string path_;
	int fd_ = -1;
	FileFacts facts_;
	std::string reader_name_;
};

// The records of an open file, read through its descriptor in large
// blocks, as the reader would read them: whole records until the end.
// A FIFO with no writer yet is waited for, as opening it would.
class RecordStream {
public:
	explicit RecordStream(int fd);
	// The next whole record; null at the end, or on a read error, with
	// error() set.
	const char *next();
	int error() const { return error_; }
	// How many bytes at the end made no whole record.
	std::size_t left_over() const { return held_ - at_; }

private:
	bool fill();
	bool wait_for_data();

	int fd_;
	int error_ = 0;
	bool waited_ = false;
	std::unique_ptr<char[]> buffer_;
	std::size_t held_ = 0, at_ = 0;
};

// Points the reader at file's reader_name(); false when it has none.
bool point_reader_at(const RecordFile &file);
// Whether the reader, pointed at the file, hands out its first record,
// or the file is empty; the reader is closed again after.
bool reader_reads(const FileFacts &facts);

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
