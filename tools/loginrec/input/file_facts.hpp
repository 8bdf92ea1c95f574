// What a file given to a reading command is: opened once, its kind and
// size taken from that open file, and its records read through the
// descriptor where the reader cannot be handed it.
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

// Whether name stands for a standard stream: "-", or the empty name
// some commands take as their default.
bool standard_stream(std::string_view name);
// How messages name an input: "<stdin>" for standard input, else the
// name as given.
std::string input_name(const std::string &name);

// Descriptor 0 as the tool was handed it; throws a file_error Failure,
// "standard input is closed", when it was started without one.
int standard_input();

// Opens the file an O_PATH descriptor holds, with flags, through the
// name /proc gives an open file, so that no name is looked up twice; -1
// with errno set, ENOENT where /proc is not mounted.
int reopen(int place, int flags);

enum class FileKind {
	regular,
	directory,
	character_device,
	block_device,
	fifo, // a named FIFO
	pipe,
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
	std::uint64_t device = 0, inode = 0; // which file it is

	bool same_file_as(const FileFacts &other) const
	{
		return device == other.device && inode == other.inode;
	}

	// Whether list, and every command that reads records, reads it:
	// regular files, pipes and FIFOs.  Devices could go on without end.
	bool readable_as_records() const
	{
		return kind == FileKind::regular || kind == FileKind::fifo ||
		    kind == FileKind::pipe;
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
	// How messages name it: "<stdin>" for standard input.
	const std::string &name() const { return name_; }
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
	std::string name_;
	int fd_ = -1;
	FileFacts facts_;
	std::string reader_name_;
};

// Throws a file_error Failure naming the file unless it is one that is
// read to its end: a regular file, a pipe or a FIFO.
void refuse_unreadable_kind(const RecordFile &file);

// A FIFO opened without waiting is waited for until a writer comes, as a
// reader's open of it would, and then waits for its reads as usual.
// Any other descriptor is left as it is.  False, with errno set, when
// the wait fails.
bool await_writer(int fd);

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

} // namespace loginrec
