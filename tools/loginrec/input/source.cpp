#include "input/source.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "base/failure.hpp"
#include "input/blocks.hpp"
#include "input/byte_order.hpp"
#include "input/content.hpp"
#include "input/decompress.hpp"
#include "input/reader.hpp"
#include "recordio/layout.hpp"

namespace loginrec {
namespace {

constexpr std::int64_t record_size = recordio::layout::record_bytes;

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

// The kinds opened to be read; devices and sockets are not opened, as
// their open may act, or wait.
bool opened_here(FileKind kind)
{
	return kind == FileKind::regular || kind == FileKind::directory ||
	    kind == FileKind::fifo;
}

bool same_file(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file at fd, which may be a place only, lies on a file
// system whose files the kernel makes up as they are read.
bool on_a_kernel_file_system(int fd)
{
	constexpr std::uint32_t kernel_file_systems[] = {
	    0x9fa0,     // proc
	    0x62656572, // sysfs
	    0x64626720, // debugfs
	    0x74726163, // tracefs
	    0x73636673, // securityfs
	    0x27e0eb,   // cgroup
	    0x63677270, // cgroup2
	    0xcafe4a11, // bpf
	    0x6165676c, // pstore
	    0x62656570, // configfs
	    0xde5e81e4, // efivarfs
	    0xf97cff8c, // selinuxfs
	    0x43415d53, // smackfs
	    0x65735543, // fusectl
	    0x42494e4d, // binfmt_misc
	    0x6e736673, // nsfs
	};
	struct statfs fs {};
	if (::fstatfs(fd, &fs) != 0)
		return false;
	auto type = static_cast<std::uint32_t>(fs.f_type);
	return std::find(std::begin(kernel_file_systems),
	           std::end(kernel_file_systems),
	           type) != std::end(kernel_file_systems);
}

// A FIFO of no file system: one end of a pipe.
bool is_pipe(int fd)
{
	constexpr decltype(statfs::f_type) pipe_file_system = 0x50495045;
	struct statfs fs {};
	return ::fstatfs(fd, &fs) == 0 && fs.f_type == pipe_file_system;
}

// The facts of the file at fd, which may be a place only.
FileFacts facts_of(int fd, const struct stat &st)
{
	FileFacts facts;
	facts.kind = kind_of(st.st_mode);
	if (facts.kind == FileKind::regular && on_a_kernel_file_system(fd))
		facts.kind = FileKind::kernel_file;
	facts.size = st.st_size;
	facts.device = st.st_dev;
	facts.inode = st.st_ino;
	return facts;
}

std::optional<std::string> size_refusal(const FileFacts &facts)
{
	if (facts.length() % record_size == 0)
		return std::nullopt;
	if (facts.start == 0)
		return fmt::format(
		    "size {} is not a whole number of {}-byte records",
		    facts.size, record_size);
	return fmt::format(
	    "the {} bytes from offset {} are not a whole number of {}-byte "
	    "records",
	    facts.length(), facts.start, record_size);
}

} // namespace

bool standard_stream(std::string_view name)
{
	return name.empty() || name == "-";
}

std::string input_name(const std::string &name)
{
	return standard_stream(name) ? "<stdin>" : name;
}

Source::Source(const std::string &path) : path_(path), name_(input_name(path))
{
	if (path == "-")
		open_standard_input();
	else
		open_named();
	if (facts_.kind == FileKind::regular)
		read_head();
	judge();
}

std::string Refusal::told(const ShellCommand &reading) const
{
	if (!decompressor)
		return why;
	return why + "; " +
	    ShellCommand(*decompressor).add(" | ").add(reading).text() +
	    " reads it";
}

namespace {

[[noreturn]] void fail_copy(const Source &stream, int error)
{
	fail_system(stream.name() + ": copying it to a temporary file in " +
	        temporary_directory(),
	    error);
}

// Copies a stream, or a file's decompressed data, into a file of the
// tool's own, as much as its bound lets it hold.
class StreamCopy {
public:
	StreamCopy(
	    const Source &stream, int copy, const char *doing = "copying")
	    : stream_(stream), copy_(copy), doing_(doing)
	{}

	void copy()
	{
		if (!spliced())
			copy_in_blocks();
	}

	// Bytes made of the stream's.
	void write(std::string_view bytes)
	{
		count(static_cast<ssize_t>(bytes.size()));
		if (!write_all(copy_, bytes))
			fail_copy(stream_, errno);
	}

private:
	// The most the next step may take: one byte past the run's budget,
	// so that a stream that goes on past it is told from one that ends
	// there.
	static std::size_t room(std::size_t step)
	{
		return static_cast<std::size_t>(
		    std::min<std::int64_t>(static_cast<std::int64_t>(step),
		        temporary_space_left() + 1));
	}

	void count(ssize_t moved)
	{
		if (!spend_temporary_space(moved))
			fail_temporary_space(
			    stream_.name() + ": " + doing_ + " it");
	}

	// Moves the stream's bytes into the copy inside the kernel, as long
	// as it can; false where it cannot from the start (another kind of
	// pipe or file system), and the bytes are still all in the stream.
	bool spliced()
	{
		constexpr std::size_t step = std::size_t{1} << 20;
		for (bool first = true;; first = false) {
			ssize_t moved = splice_some(
			    stream_.descriptor(), copy_, room(step));
			if (moved == 0)
				return true;
			if (moved < 0 && first &&
			    (errno == EINVAL || errno == ENOSYS))
				return false;
			if (moved < 0)
				fail_copy(stream_, errno);
			count(moved);
		}
	}

	void copy_in_blocks()
	{
		std::string block(block_bytes, '\0');
		for (;;) {
			ssize_t got = read_some(stream_.descriptor(),
			    block.data(), room(block.size()));
			if (got < 0)
				fail_system(stream_.name(), errno);
			if (got == 0)
				return;
			if (!write_all(copy_,
			        std::string_view(block).substr(
			            0, static_cast<std::size_t>(got))))
				fail_copy(stream_, errno);
			count(got);
		}
	}

	const Source &stream_;
	int copy_;
	const char *doing_;
};

} // namespace

Source Source::copied(const Source &stream)
{
	FileDescriptor copy = open_temporary_file();
	if (!await_writer(stream.descriptor()))
		fail_system(stream.name(), errno);
	StreamCopy(stream, copy.get()).copy();
	return Source(stream, std::move(copy));
}

Source Source::decompressed(const Source &file, std::int64_t decoder_memory)
{
	FileDescriptor copy = open_temporary_file();
	StreamCopy into(file, copy.get(), "decompressing");
	std::int64_t zeros = decompress(file.verdict().other->compression,
	    file.descriptor(), file.facts().start, file.name(), decoder_memory,
	    [&](std::string_view bytes) { into.write(bytes); });
	Source data(file, std::move(copy));
	data.zeros_after_ = zeros;
	data.compression_ = file.verdict().other->compression;
	return data;
}

bool Source::decompressible() const
{
	return verdict_.other && verdict_.other->compression != nullptr &&
	    reads_compressed(verdict_.other->compression);
}

Source::Source(const Source &stream, FileDescriptor copy)
    : path_(stream.path_), name_(stream.name_), fd_(std::move(copy))
{
	struct stat st {};
	if (::fstat(fd_.get(), &st) != 0 ||
	    ::lseek(fd_.get(), 0, SEEK_SET) != 0)
		fail_system(name_, errno);
	facts_ = facts_of(fd_.get(), st);
	give_reader_the_same_file();
	read_head();
	judge();
}

void Source::open_standard_input()
{
	if (standard_input_was_closed())
		fail_file("standard input is closed");
	fd_.reset(STDIN_FILENO);
	struct stat st {};
	if (::fstat(fd_.get(), &st) != 0)
		fail_system(path_, errno);
	facts_ = facts_of(fd_.get(), st);
	if (facts_.kind == FileKind::fifo && is_pipe(fd_.get()))
		facts_.kind = FileKind::pipe;
	if (facts_.kind == FileKind::regular) {
		off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
		facts_.start = at > 0 ? at : 0;
	}
}

// The name is looked up once, into a descriptor that opens nothing;
// what it found is opened through /proc.  Without /proc the name would
// have to be looked up again, and could by then name a device: such a
// file is not read.
void Source::open_named()
{
	FileDescriptor place(::open(path_.c_str(), O_PATH | O_CLOEXEC));
	struct stat found {};
	if (!place.is_open() || ::fstat(place.get(), &found) != 0)
		fail_file(path_, open_error_text(errno));
	facts_ = facts_of(place.get(), found);
	if (!opened_here(facts_.kind))
		return;
	constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
	fd_.reset(reopen(place.get(), flags));
	if (!fd_.is_open() && errno == ENOENT)
		fail_file("cannot read " + path_ + " safely without /proc");
	struct stat st {};
	if (!fd_.is_open() || ::fstat(fd_.get(), &st) != 0)
		fail_file(path_, open_error_text(errno));
	if (!same_file(st, found))
		fail_file(
		    path_, "replaced by another file while it was opened");
	facts_.size = st.st_size;
	give_reader_the_same_file();
}

void Source::give_reader_the_same_file()
{
	if (facts_.kind != FileKind::regular &&
	    facts_.kind != FileKind::directory)
		return;
	std::string same = proc_name(fd_.get());
	struct stat ours {
	}, theirs{};
	if (::fstat(fd_.get(), &ours) == 0 &&
	    ::stat(same.c_str(), &theirs) == 0 && same_file(ours, theirs))
		reader_name_ = same;
}

// One read of the first block: what every judge of the file looks at.
void Source::read_head()
{
	auto size = static_cast<std::size_t>(std::min<std::int64_t>(
	    facts_.length(), static_cast<std::int64_t>(block_bytes)));
	head_.resize(size);
	if (!read_at(fd_.get(), head_.data(), size, facts_.start))
		head_.clear();
}

void Source::judge()
{
	verdict_.name_refused =
	    !standard_stream(path_) && !reader_takes_name(path_);
	if (facts_.kind != FileKind::regular)
		return;
	verdict_.size_refusal = size_refusal(facts_);
	if (auto found = not_records(
	        std::string_view(head_).substr(0, content_looked_at)))
		verdict_.other = OtherContent{OtherContent::Kind::content,
		    content_text(*found, path_),
		    found->what == ContentFinding::What::compressed
		        ? found->format.data()
		        : nullptr,
		    decompressor(*found, path_)};
	// Before any rule of 40-byte records: a file of that layout is
	// seldom a whole number of them, and is not a damaged file.
	else if (foreign_records(head_, facts_.length()))
		verdict_.other = OtherContent{OtherContent::Kind::layout,
		    foreign_layout_text(facts_.length(),
		        static_cast<std::int64_t>(foreign_record_size), path_),
		    nullptr, std::nullopt};
}

TimesFit Source::times_fit() const
{
	if (times_fit_)
		return *times_fit_;
	times_fit_ = TimesFit::either;
	if (facts_.kind != FileKind::regular)
		return *times_fit_;
	std::int64_t whole = facts_.length() - facts_.length() % record_size;
	std::string_view first = std::string_view(head_).substr(0,
	    static_cast<std::size_t>(std::min<std::int64_t>(
	        whole, static_cast<std::int64_t>(head_.size()))));
	std::int64_t last_start =
	    std::max(static_cast<std::int64_t>(first.size()),
	        whole - static_cast<std::int64_t>(block_bytes));
	std::string last(static_cast<std::size_t>(whole - last_start), '\0');
	if (!last.empty() &&
	    !read_at(
	        fd_.get(), last.data(), last.size(), facts_.start + last_start))
		return *times_fit_;
	times_fit_ = judge_times(first, last);
	return *times_fit_;
}

std::optional<std::int64_t> Source::size_now() const
{
	struct stat st {};
	if (!fd_.is_open() || ::fstat(fd_.get(), &st) != 0)
		return std::nullopt;
	return st.st_size;
}

std::optional<Refusal> refusal(const Source &file, Use use, bool layout_check)
{
	const Verdict &verdict = file.verdict();
	const FileFacts &facts = file.facts();
	// Compressed data is refused with --no-layout-check too: whatever it
	// holds, its bytes are no records.
	if (use != Use::json_lines && verdict.other &&
	    (layout_check || verdict.other->compression != nullptr))
		return Refusal{verdict.other->why, verdict.other->decompressor};
	if (use == Use::history) {
		// A stream is a regular file once copied.
		if (facts.kind == FileKind::directory)
			return Refusal{
			    "a directory, not a file of login records",
			    std::nullopt};
		if (facts.kind != FileKind::regular)
			return Refusal{kind_refusal(facts.kind,
			                   "a regular file, pipe or FIFO"),
			    std::nullopt};
		if (auto why = reader_refusal(file))
			return Refusal{*why, std::nullopt};
		return std::nullopt;
	}
	if (!facts.readable_as_records())
		return Refusal{
		    kind_refusal(facts.kind, "a regular file or FIFO"),
		    std::nullopt};
	if (use == Use::records && verdict.size_refusal)
		return Refusal{*verdict.size_refusal, std::nullopt};
	return std::nullopt;
}

bool await_writer(int fd)
{
	struct stat st {};
	int flags = ::fcntl(fd, F_GETFL);
	if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || flags < 0 ||
	    (flags & O_NONBLOCK) == 0)
		return true;
	int error = wait_for_input(fd);
	if (error == 0)
		(void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
	errno = error;
	return error == 0;
}

} // namespace loginrec
