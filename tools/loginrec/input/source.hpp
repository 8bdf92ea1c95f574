// A file a command reads: opened once, and everything the tool says of
// it said of that open file, from its status and from one head of its
// bytes read once; a path swapped for another file (a link to a device,
// say) between a look and a read changes nothing.
//
// The reader is handed the same open file under the name Linux gives an
// open file in /proc/self/fd; where that name does not lead back to it,
// and for standard input, pipes and FIFOs, the tool walks the records
// itself through the descriptor, by the reader's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "base/file.hpp"
#include "base/file_kind.hpp"
#include "base/temporary_space.hpp"
#include "input/decompress.hpp"
#include "text/shell_word.hpp"

namespace loginrec {

// Whether name stands for a standard stream: "-", or the empty name
// some commands take as their default.
bool standard_stream(std::string_view name);
// How messages name an input: "<stdin>" for standard input.
std::string input_name(const std::string &name);

struct FileFacts {
	FileKind kind = FileKind::regular;
	std::int64_t size = 0;  // as the file status gives it
	std::int64_t start = 0; // where reading starts: standard input's offset
	std::uint64_t device = 0, inode = 0; // which file it is

	// Read to its end as records: regular files, pipes and FIFOs.
	// Devices could go on without end.
	bool readable_as_records() const
	{
		return kind == FileKind::regular || kind == FileKind::fifo ||
		    kind == FileKind::pipe;
	}
	bool stream() const
	{
		return kind == FileKind::fifo || kind == FileKind::pipe;
	}
	// The bytes from start to the end of a regular file.
	std::int64_t length() const { return size > start ? size - start : 0; }
	bool same_file_as(const FileFacts &other) const
	{
		return device == other.device && inode == other.inode;
	}
};

// What a regular file holds instead of 40-byte records, as its head
// shows: text or a compressed file, or the 384-byte layout of GNU/Linux.
struct OtherContent {
	enum class Kind { content, layout } kind;
	std::string why;
	// For a compressed file: how it is compressed ("gzip"), and what
	// writes its records to a pipe.
	const char *compression = nullptr;
	std::optional<ShellCommand> decompressor;

	const char *what() const
	{
		return kind == Kind::content ? "content" : "layout";
	}
};

// What the times of a regular file fit: this host's byte order, the
// other only, or either (none told apart, or none at all).
enum class TimesFit { either, this_host, other_only };

// Everything that stands in the way of reading a file as the reader's
// records, judged once; each command says of it what it must.
struct Verdict {
	bool name_refused = false;               // by the reader's name rule
	std::optional<std::string> size_refusal; // a size not whole records
	std::optional<OtherContent> other;       // not records at all
};

// What a run may hold of the files it makes readable: its temporary
// files together (--max-copy, base/temporary_space.hpp), and the memory
// of a decoder (--memlimit).
struct CopyLimits {
	std::int64_t max_copy = default_max_copy;
	std::int64_t decoder_memory = default_decoder_memory;
};

class Source {
public:
	// path, or standard input for "-".  Throws a file failure naming
	// path when it cannot be opened, or standard input is closed.
	explicit Source(const std::string &path);
	// A pipe or FIFO, copied whole into an unlinked temporary file
	// (in TMPDIR, else /tmp) so that it can be read from its end, and
	// judged as the regular file it then is; named as the stream is.
	// The copy takes of the run's budget of temporary space
	// (base/temporary_space.hpp), so that a stream without end cannot
	// fill the disk.  Throws a file failure when the stream cannot be
	// read, the copy written (a full disk), or the stream is longer than
	// the budget lets the copy be; the copy is then gone.
	static Source copied(const Source &stream);
	// A compressed file the tool reads itself, decompressed whole into
	// an unlinked temporary file as a stream is copied, within the same
	// budget, and judged as the regular file it then is.  Throws a file
	// failure when its data is damaged or longer than the copy may be.
	// A decoder that needs more memory than decoder_memory is refused.
	static Source decompressed(
	    const Source &file, std::int64_t decoder_memory);
	// Whether it is a compressed file the tool reads itself.
	bool decompressible() const;
	// Of a compressed file's data: how it was compressed, or null for
	// another source, and the zero bytes that followed the data.
	const char *compression() const { return compression_; }
	std::int64_t zeros_after() const { return zeros_after_; }
	Source(Source &&) = default;
	Source &operator=(Source &&) = default;

	const std::string &path() const { return path_; }
	// How messages name it: "<stdin>" for standard input.
	const std::string &name() const { return name_; }
	int descriptor() const { return fd_.get(); } // -1 when not opened
	const FileFacts &facts() const { return facts_; }
	// The first bytes from start of a regular file, a block at most.
	std::string_view head() const { return head_; }
	const Verdict &verdict() const { return verdict_; }
	// Whether the times of a regular file's first and last blocks fit
	// one byte order only; judged when first asked.
	TimesFit times_fit() const;

	// The name the reader opens this very file by, or empty when the
	// tool reads it itself.
	const std::string &reader_name() const { return reader_name_; }
	// The size the open file has now; empty when that cannot be told.
	std::optional<std::int64_t> size_now() const;

private:
	Source(const Source &stream, FileDescriptor copy);
	void open_standard_input();
	void open_named();
	void give_reader_the_same_file();
	void read_head();
	void judge();

	std::string path_;
	std::string name_;
	FileDescriptor fd_;
	FileFacts facts_;
	std::string head_;
	Verdict verdict_;
	std::string reader_name_;
	mutable std::optional<TimesFit> times_fit_;
	const char *compression_ = nullptr;
	std::int64_t zeros_after_ = 0;
};

// What a command reads a source as: records read to their end, as list
// reads them; a history read from its end, as sessions and usage read
// it (a stream copied to a file first); or JSON lines, as make reads
// its input.
enum class Use { records, history, json_lines };

// Why a source cannot be read as use wants, when it cannot.
struct Refusal {
	std::string why;
	// For a compressed file: what writes its records to a pipe.
	std::optional<ShellCommand> decompressor;

	// why, and for a compressed file the pipe into reading, the command
	// that reads standard input in the file's place.
	std::string told(const ShellCommand &reading) const;
};

// The one judge of whether file can be read as use wants: what it holds
// (text, compressed data or the 384-byte layout, unless layout_check is
// off), its kind, its size, and for a history the reader's own verdict.
std::optional<Refusal> refusal(const Source &file, Use use, bool layout_check);

// A FIFO opened without waiting is waited for until a writer comes, as a
// reader's open of it would, and then waits for its reads as usual.
// Any other descriptor is left as it is.  False, with errno set, when
// the wait fails.
bool await_writer(int fd);

} // namespace loginrec
