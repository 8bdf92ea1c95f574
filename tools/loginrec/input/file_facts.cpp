/*
 * Opens an input once, classifies it from its file status, and walks its records in blocks.
 * RecordFile takes descriptor 0 for "-", or looks the path up and reopens what it found, leaving
 * kind, size and identity in its FileFacts. Named FIFOs are opened non-blocking there, so their
 * descriptor must pass through await_writer, as the RecordStream constructor does, before an end
 * of file can be believed. RecordStream then hands out whole records from one buffer that it
 * refills.
 */
#include "input/file_facts.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "base/io.hpp"
#include "layout.hpp"
#include "base/messages.hpp"

namespace loginrec {
namespace {

// A multiple of the record size, so a block filled from empty ends on a record boundary; with
// 40-byte records it is 65520 bytes.
constexpr std::size_t stream_block = 1638 * recordio::layout::record_size;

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

bool opened_here(FileKind kind)
{
	return kind == FileKind::regular || kind == FileKind::directory ||
	    kind == FileKind::fifo;
}

bool same_file(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string proc_name(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}

// 0 once fd has input or its writers are gone, else the error.
int wait_for_input(int fd)
{
	struct pollfd p {
		fd, POLLIN, 0
	};
	int n = 0;
	do
		n = ::poll(&p, 1, -1);
	while (n < 0 && errno == EINTR);
	if (n < 0)
		return errno;
	// POLLHUP counts as ready, because a read then returns the end of the file instead of waiting;
	// an error event alone becomes EIO.
	return (p.revents & (POLLIN | POLLHUP)) != 0 ? 0 : EIO;
}

// A FIFO of no file system: one end of a pipe.
bool is_pipe(int fd)
{
	constexpr decltype(statfs::f_type) pipe_file_system = 0x50495045;
	struct statfs fs {};
	return ::fstatfs(fd, &fs) == 0 && fs.f_type == pipe_file_system;
}

FileFacts facts_of(const struct stat &st)
{
	FileFacts facts;
	facts.kind = kind_of(st.st_mode);
	facts.size = st.st_size;
	facts.device = st.st_dev;
	facts.inode = st.st_ino;
	return facts;
}

} // namespace

// A FIFO opened without waiting reads as ended until a writer comes: it
// is waited for, as a reader's open of it would, and then read as usual.
bool await_writer(int fd)
{
	struct stat st {};
	int flags = ::fcntl(fd, F_GETFL);
	if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || flags < 0 ||
	    (flags & O_NONBLOCK) == 0)
		return true;
	int error = wait_for_input(fd);
	// The flag is cleared only once the wait has succeeded; from then on a read blocks while a
	// writer is there instead of failing with EAGAIN.
	if (error == 0)
		(void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
	// Set last, because the fcntl call above may change errno.
	errno = error;
	return error == 0;
}

void refuse_unreadable_kind(const RecordFile &file)
{
	const FileFacts &facts = file.facts();
	if (!facts.readable_as_records())
		throw Failure(Outcome::file_error,
		    file.name() + ": " + describe(facts.kind) +
		        ", not a regular file or FIFO");
}

int reopen(int place, int flags)
{
	return ::open(proc_name(place).c_str(), flags);
}

bool standard_stream(std::string_view name)
{
	return name.empty() || name == "-";
}

std::string input_name(const std::string &name)
{
	return standard_stream(name) ? "<stdin>" : name;
}

int standard_input()
{
	if (standard_input_was_closed())
		throw Failure(Outcome::file_error, "standard input is closed");
	return STDIN_FILENO;
}

// Gives fifo for pipes too, since their mode bits are the same; the RecordFile constructor
// separates the two for standard input.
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
	case FileKind::pipe:
		return "a pipe";
	case FileKind::socket:
		return "a socket";
	case FileKind::other:
		break;
	}
	return "not a regular file";
}

std::optional<std::string> FileFacts::refusal() const
{
	// With 40-byte records, size 120 read from offset 40 leaves 80 bytes and passes, while from
	// offset 30 it leaves 90 and is refused. An empty file, or an offset past the end, has length
	// 0 and passes.
	if (length() %
	        static_cast<std::int64_t>(recordio::layout::record_size) !=
	    0)
		return start == 0
		    ? fmt::format("size {} is not a whole number of {}-byte "
		                  "records",
		          size, recordio::layout::record_size)
		    : fmt::format("the {} bytes from offset {} are not a whole "
		                  "number of {}-byte records",
		          length(), start, recordio::layout::record_size);
	return std::nullopt;
}

RecordFile::RecordFile(const std::string &path)
    : path_(path), name_(input_name(path))
{
	if (path == "-") {
		fd_ = standard_input();
		struct stat st {};
		if (::fstat(fd_, &st) != 0)
			fail_system(path, errno);
		facts_ = facts_of(st);
		if (facts_.kind == FileKind::fifo && is_pipe(fd_))
			facts_.kind = FileKind::pipe;
		if (facts_.kind == FileKind::regular) {
			// A regular file handed over as standard input may have been read in part already, so
			// its current offset is the start; a failed lseek counts as 0.
			off_t at = ::lseek(fd_, 0, SEEK_CUR);
			facts_.start = at > 0 ? at : 0;
		}
		return;
	}
	open_named();
	if (facts_.kind == FileKind::regular ||
	    facts_.kind == FileKind::directory)
		give_reader_the_same_file();
}

RecordFile::~RecordFile()
{
	// Leaves the standard descriptors open, standard input among them, and skips the -1 of a file
	// that was not opened.
	if (fd_ > STDERR_FILENO)
		::close(fd_);
}

// The name is looked up once, into a descriptor that opens nothing (a
// device's open may act, or wait); what it found is opened through
// /proc.  Without /proc the name would have to be looked up again, and
// could by then name a device: such a file is not read.
void RecordFile::open_named()
{
	auto fail = [&](int err) {
		throw Failure(
		    Outcome::file_error, path_ + ": " + open_error_text(err));
	};
	Descriptor place(::open(path_.c_str(), O_PATH | O_CLOEXEC));
	struct stat found {};
	if (place.get() < 0)
		fail(errno);
	if (::fstat(place.get(), &found) != 0)
		fail(errno);
	facts_ = facts_of(found);
	if (!opened_here(facts_.kind))
		return;
	// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; await_writer takes the flag
	// off again later.
	constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
	fd_ = reopen(place.get(), flags);
	// The path was already found above, so ENOENT here means the /proc name is missing, not the
	// file.
	if (fd_ < 0 && errno == ENOENT)
		throw Failure(Outcome::file_error,
		    "cannot read " + path_ + " safely without /proc");
	if (fd_ < 0)
		fail(errno);
	struct stat st {};
	if (::fstat(fd_, &st) != 0)
		fail(errno);
	if (!same_file(st, found))
		throw Failure(Outcome::file_error,
		    path_ + ": replaced by another file while it was opened");
	facts_.size = st.st_size;
}

void RecordFile::give_reader_the_same_file()
{
	std::string same = proc_name(fd_);
	struct stat ours {
	}, theirs{};
	if (::fstat(fd_, &ours) == 0 && ::stat(same.c_str(), &theirs) == 0 &&
	    same_file(ours, theirs))
		reader_name_ = same;
}

std::optional<std::int64_t> RecordFile::size_now() const
{
	struct stat st {};
	if (fd_ < 0 || ::fstat(fd_, &st) != 0)
		return std::nullopt;
	return st.st_size;
}

const char *RecordStream::next()
{
	constexpr std::size_t record = recordio::layout::record_size;
	if (held_ - at_ < record && !fill())
		return nullptr;
	// The pointer leads into buffer_ and holds only until the next call, which may move or
	// overwrite the bytes.
	const char *r = buffer_.get() + at_;
	at_ += record;
	return r;
}

// Keeps the partial record at the end of the block and reads more after
// it; false at the end of the file or on an error.
bool RecordStream::fill()
{
	std::size_t part = held_ - at_;
	// memmove, since at_ may be 0 and the two ranges then coincide. When 100 bytes have given two
	// 40-byte records, the last 20 move to the front and the next read lands right after them.
	std::memmove(buffer_.get(), buffer_.get() + at_, part);
	held_ = part;
	at_ = 0;
	while (held_ < recordio::layout::record_size) {
		ssize_t got =
		    read_some(fd_, buffer_.get() + held_, stream_block - held_);
		if (got > 0) {
			held_ += static_cast<std::size_t>(got);
			continue;
		}
		if (got < 0 && errno == EAGAIN && wait_for_data())
			continue;
		if (got < 0)
			error_ = errno;
		// At a plain end of file error_ is not touched, and the bytes of a cut-off record stay
		// between at_ and held_, where left_over() counts them.
		return false;
	}
	return true;
}

RecordStream::RecordStream(int fd) : fd_(fd), buffer_(new char[stream_block])
{
	if (!await_writer(fd_))
		error_ = errno;
}

bool RecordStream::wait_for_data()
{
	int error = wait_for_input(fd_);
	if (error != 0)
		error_ = error;
	return error == 0;
}

} // namespace loginrec
