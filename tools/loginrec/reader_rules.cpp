/*
 * Decides, before records are read, whether a path is something the system's utmp reader can walk,
 * and words the reason when it is not. inspect() gathers kind, size and any open error without
 * throwing; openable_facts() and reader_file() turn trouble into a file_error Failure. The path is
 * handed to the C library through utmpname(), which is state of the whole process, so later
 * getutent() calls read the file named last.
 */
#include "reader_rules.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utmp.h>

#include "foreign_layout.hpp"
#include "layout.hpp"
#include "messages.hpp"

namespace loginrec {
namespace {

std::string open_error_text(int err)
{
	switch (err) {
	case ENOENT:
		return "no such file";
	case EACCES:
		return "permission denied";
	default:
		return std::strerror(err);
	}
}

// Opening is what tells whether the tool may read the file.  A FIFO is
// not opened: a writer waiting for its reader would meet a reader that
// goes away at once.  Devices are not opened either.
int probe_open(const std::string &path, FileKind kind)
{
	// Returns 0 or an errno value, as the open below does. access() asks without opening, and
	// judges by the real user ID, not the effective one.
	if (kind == FileKind::fifo)
		return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
	if (kind != FileKind::regular && kind != FileKind::directory)
		return 0;
	int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (fd < 0)
		return errno;
	::close(fd);
	return 0;
}

} // namespace

// Takes names of 1 to 1023 bytes that do not end in 'x', so "/tmp/utmpx" is turned down whatever
// the file holds.
bool reader_takes_name(std::string_view path)
{
	constexpr std::size_t longest_path = 1023;
	return !path.empty() && path.size() <= longest_path &&
	    path.back() != 'x';
}

FileKind kind_of(mode_t mode)
{
	if (S_ISREG(mode))
		return FileKind::regular;
	if (S_ISDIR(mode))
		return FileKind::directory;
	if (S_ISCHR(mode))
		return FileKind::character_device;
	if (S_ISBLK(mode))
		return FileKind::block_device;
	if (S_ISFIFO(mode))
		return FileKind::fifo;
	if (S_ISSOCK(mode))
		return FileKind::socket;
	return FileKind::other;
}

const char *describe(FileKind kind)
{
	switch (kind) {
	case FileKind::regular:
		return "a regular file";
	case FileKind::directory:
		return "a directory";
	case FileKind::character_device:
		return "a character device";
	case FileKind::block_device:
		return "a block device";
	case FileKind::fifo:
		return "a FIFO";
	case FileKind::socket:
		return "a socket";
	case FileKind::other:
		break;
	}
	return "not a regular file";
}

std::optional<std::string> FileFacts::refusal() const
{
	if (!open_error.empty())
		return open_error;
	// With 384-byte records, 1000 leaves 232 over and is refused; an empty file leaves 0 and
	// passes.
	if (size % static_cast<std::int64_t>(recordio::layout::record_size) !=
	    0)
		return fmt::format(
		    "size {} is not a whole number of {}-byte records", size,
		    recordio::layout::record_size);
	return std::nullopt;
}

FileFacts inspect(const std::string &path)
{
	FileFacts facts;
	struct stat st {};
	// "-" stands for standard input, which is already open and so is asked by descriptor.
	int status = path == "-" ? ::fstat(STDIN_FILENO, &st)
	                         : ::stat(path.c_str(), &st);
	if (status != 0) {
		facts.open_error = open_error_text(errno);
		return facts;
	}
	facts.kind = kind_of(st.st_mode);
	facts.size = st.st_size;
	// Kind and size stay filled in when the open fails, so a caller can have both them and the
	// error.
	if (path != "-")
		if (int err = probe_open(path, facts.kind))
			facts.open_error = open_error_text(err);
	return facts;
}

FileFacts openable_facts(const std::string &path)
{
	FileFacts facts = inspect(path);
	if (!facts.open_error.empty())
		throw Failure(
		    Outcome::file_error, path + ": " + facts.open_error);
	return facts;
}

// False when utmpname() refuses the name. This does not show that the file exists or can be read.
bool point_reader_at(const std::string &path)
{
	return utmpname(path == "-" ? standard_input_path : path.c_str()) != 0;
}

bool reader_reads(const FileFacts &facts)
{
	// An empty file counts as read, since getutent() returns null for it just as for a refusal.
	// The reader must already point at the file these facts describe.
	bool reads = facts.size == 0 || getutent() != nullptr;
	// Closes the reader again, so that the trial read does not cost the next caller the first
	// record.
	endutent();
	return reads;
}

FileFacts reader_file(const std::string &path, bool no_layout_check)
{
	// On success the reader stays pointed at path, which is what lets the caller go straight on to
	// getutent().
	if (!point_reader_at(path))
		throw Failure(Outcome::file_error, path + ": " + name_refused);
	FileFacts facts = openable_facts(path);
	// Before any rule of 40-byte records: a file of that layout is
	// seldom a whole number of them, and is not a damaged file.
	if (facts.kind == FileKind::regular && !no_layout_check)
		if (auto n = foreign_records_in(path, facts.size))
			throw Failure(Outcome::file_error,
			    path + ": " + foreign_layout_text(*n));
	return facts;
}

} // namespace loginrec
