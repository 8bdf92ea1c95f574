/*
 * Decompresses a file opened by the caller into pieces of plain data. Input hands out the file's
 * bytes block by block, one decoder per library takes them in, and what it gives goes to the
 * caller's write. decompress picks the decoder by the format's name and wraps write so that a
 * piece with data in it resets Input's count of bytes that gave nothing. Failures are thrown from
 * deep inside the decoding loops, so the library streams belong to objects whose destructors free
 * them.
 */
#include "input/decompress.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

#ifdef LOGINREC_WITH_ZLIB
#include <zlib.h>
#endif
#ifdef LOGINREC_WITH_LZMA
#include <lzma.h>
#endif
#ifdef LOGINREC_WITH_ZSTD
#include <zstd.h>
#include <zstd_errors.h>
#endif

#include "base/failure.hpp"
#include "base/file.hpp"
#include "base/output.hpp"
#include "input/holes.hpp"

namespace loginrec {
namespace {

std::int64_t size_of(int fd, const std::string &name)
{
	struct stat st {};
	if (::fstat(fd, &st) != 0)
		fail_system(name, errno);
	return st.st_size;
}

// The compressed bytes, a block at a time, up to the file's size as it
// was when its reading began.  A hole is handed over as the zeros it
// holds, never read, and a decoder that gives nothing for too many bytes
// in a row is stopped.
class Input {
public:
	Input(std::string_view format, int fd, std::int64_t offset,
	    const std::string &name)
	    : format_(format), fd_(fd), offset_(offset), name_(name),
	      end_(size_of(fd, name))
	{
		// Checked once, before a decoder sees a byte, so a file whose tail is a hole fails before
		// anything is written.
		std::int64_t data_end = data_end_before(fd, offset, end_);
		if (data_end < end_)
			fail_file(name_,
			    std::string(format_) + " data that stops at byte " +
			        std::to_string(data_end) + " of its " +
			        std::to_string(end_) +
			        ": the rest is a hole, which no compressor "
			        "leaves");
	}

	// The next block; empty at the end.
	std::string_view next()
	{
		if (offset_ >= end_)
			return {};
		// A hole longer than the block takes several calls: each hands over at most a block of
		// zeros and moves offset_ on, and the next call finds itself still in the hole.
		std::int64_t data = data_from(fd_, offset_, end_);
		if (data > offset_)
			return taken(zeros(data - offset_));
		// The read is cut short where the next hole begins, so that the hole goes through the
		// branch above.
		std::size_t want =
		    room(hole_from(fd_, offset_, end_) - offset_);
		ssize_t got = pread_some(fd_, block_.data(), want, offset_);
		if (got < 0)
			fail_system(name_, errno);
		// A read of 0 bytes gives an empty block, which the decoders' loops take as the end. A
		// file cut shorter while it is read is then judged by whether its data was whole.
		return taken({block_.data(), static_cast<std::size_t>(got)});
	}

	// Says that the decoder gave something for what it took in.
	void gave() { quiet_ = 0; }

	[[noreturn]] void damaged(std::string_view why) const
	{
		fail_file(name_,
		    std::string(format_) +
		        " data that cannot be read: " + std::string(why));
	}

	// what carries on the sentence after the format's name, as in "xz data that needs ...".
	[[noreturn]] void needs_memory(const std::string &what) const
	{
		fail_file(name_, std::string(format_) + " data " + what);
	}

private:
	std::size_t room(std::int64_t left) const
	{
		// The smaller is chosen in 64 bits and only then narrowed, so a long stretch is not cut
		// wrongly where size_t is smaller.
		return static_cast<std::size_t>(std::min<std::int64_t>(
		    left, static_cast<std::int64_t>(block_.size())));
	}

	std::string_view zeros(std::int64_t left)
	{
		std::size_t n = room(left);
		std::fill_n(block_.begin(), n, '\0');
		return {block_.data(), n};
	}

	// Each block is counted before the decoder sees it. With the limit of 64 << 20, 67108864 bytes
	// in a row without output pass and one more throws.
	std::string_view taken(std::string_view bytes)
	{
		offset_ += static_cast<std::int64_t>(bytes.size());
		quiet_ += static_cast<std::int64_t>(bytes.size());
		if (quiet_ > most_input_without_output)
			damaged("more than " +
			    std::to_string(most_input_without_output) +
			    " bytes of it in a row give no data, as padding "
			    "without end would");
		return bytes;
	}

	std::string_view format_;
	int fd_;
	std::int64_t offset_;
	// A reference, so the caller's string must outlive this object.
	const std::string &name_;
	std::int64_t end_;
	std::int64_t quiet_ = 0; // taken in since the decoder last gave
	// Blocks handed out point in here: each is good only until the next call of next().
	std::vector<char> block_ = std::vector<char>(io_block_size);
};

using Write = std::function<void(std::string_view)>;

#ifdef LOGINREC_WITH_ZLIB
// A stream ended however its reading does: a write past the bound or a
// failed read throws.
struct Inflating {
	// Zeroed, so that zlib uses its own allocator and inflateEnd finds nothing to free when the
	// setup failed.
	z_stream z{};
	Inflating() = default;
	// zlib's state belongs to this one z_stream; a copy would end it twice.
	Inflating(const Inflating &) = delete;
	Inflating &operator=(const Inflating &) = delete;
	~Inflating() { inflateEnd(&z); }
};

// Members one after another, as gzip -dc reads them, and zero bytes
// after the last, which it skips too: how many.
std::int64_t gunzip(Input &in, const Write &write)
{
	Inflating stream;
	z_stream &z = stream.z;
	// A gzip header, and only that.
	if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
		in.damaged("no memory");
	std::vector<unsigned char> out(io_block_size);
	bool in_a_member = false;
	std::int64_t zeros = -1; // counted once a member is followed by one
	for (std::string_view block = in.next(); !block.empty();
	     block = in.next()) {
		// zlib's field may not be const, but inflate only reads through it.
		z.next_in =
		    reinterpret_cast<Bytef *>(const_cast<char *>(block.data()));
		z.avail_in = static_cast<uInt>(block.size());
		// No member starts with a zero byte.
		if (!in_a_member && (zeros >= 0 || *z.next_in == 0)) {
			// Once zeros have begun, they must last to the end of the file: a further member after
			// them is refused too.
			if (std::any_of(block.begin(), block.end(),
			        [](char c) { return c != 0; }))
				in.damaged(
				    "bytes after its last member that are "
				    "neither a member nor zeros");
			zeros = std::max<std::int64_t>(zeros, 0) +
			    static_cast<std::int64_t>(block.size());
			continue;
		}
		// One block may hold several members or grow to many times the output buffer, so inflate
		// is called until the block is used up.
		while (z.avail_in > 0) {
			if (!in_a_member && *z.next_in == 0) {
				std::string_view rest(
				    reinterpret_cast<const char *>(z.next_in),
				    z.avail_in);
				if (std::any_of(rest.begin(), rest.end(),
				        [](char c) { return c != 0; }))
					in.damaged(
					    "bytes after its last member "
					    "that are neither a member nor "
					    "zeros");
				// If a member ends at byte 500 of a 512-byte block, this sets 12, and a following
				// block of 512 zeros makes it 524.
				zeros = static_cast<std::int64_t>(rest.size());
				break;
			}
			z.next_out = out.data();
			z.avail_out = static_cast<uInt>(out.size());
			int status = inflate(&z, Z_NO_FLUSH);
			// Written before the status is looked at, so the caller may already hold data from a
			// file that then proves damaged.
			write({reinterpret_cast<const char *>(out.data()),
			    out.size() - z.avail_out});
			// Z_BUF_ERROR only means that this call made no progress, so it leaves the member
			// open.
			in_a_member = status != Z_STREAM_END;
			if (status == Z_STREAM_END)
				inflateReset(
				    &z); // the next member, as gzip -dc
			else if (status != Z_OK && status != Z_BUF_ERROR) {
				in.damaged(
				    z.msg != nullptr ? z.msg : "damaged");
			}
		}
	}
	if (in_a_member)
		in.damaged("it ends before its data is whole");
	return std::max<std::int64_t>(zeros, 0);
}
#endif

#ifdef LOGINREC_WITH_LZMA
// Frees the decoder on every way out, a throw from write included.
struct Unxz {
	lzma_stream x = LZMA_STREAM_INIT;
	Unxz() = default;
	Unxz(const Unxz &) = delete;
	Unxz &operator=(const Unxz &) = delete;
	~Unxz() { lzma_end(&x); }
};

// xz, or lzma(1)'s legacy format where legacy.
void unxz(Input &in, std::int64_t memory, bool legacy, const Write &write)
{
	Unxz stream;
	lzma_stream &x = stream.x;
	auto limit = static_cast<std::uint64_t>(memory);
	// LZMA_CONCATENATED reads xz streams that follow one another as one; such a decoder reports
	// its end only once LZMA_FINISH says that no more input comes.
	if ((legacy ? lzma_alone_decoder(&x, limit)
	            : lzma_stream_decoder(&x, limit, LZMA_CONCATENATED)) !=
	    LZMA_OK)
		in.damaged("no memory");
	std::vector<std::uint8_t> out(io_block_size);
	lzma_ret status = LZMA_OK;
	// A full output buffer may mean that more waits inside the decoder, so a run goes on without
	// input until a call leaves room in it.
	auto run = [&](lzma_action action) {
		do {
			x.next_out = out.data();
			x.avail_out = out.size();
			status = lzma_code(&x, action);
			write({reinterpret_cast<const char *>(out.data()),
			    out.size() - x.avail_out});
			// After this status lzma_memusage tells what the stream needs, which is the figure the
			// user has to allow.
			if (status == LZMA_MEMLIMIT_ERROR)
				in.needs_memory("that needs " +
				    std::to_string(lzma_memusage(&x)) +
				    " bytes of memory to decompress, more "
				    "than the " +
				    std::to_string(memory) +
				    " --memlimit allows: a --memlimit of "
				    "that size reads it");
			if (status != LZMA_OK && status != LZMA_STREAM_END) {
				in.damaged(status == LZMA_BUF_ERROR
				        ? "it ends before its data is whole"
				        : "damaged");
			}
		} while (
		    x.avail_in > 0 || (x.avail_out == 0 && status == LZMA_OK));
	};
	for (std::string_view block = in.next(); !block.empty();
	     block = in.next()) {
		x.next_in =
		    reinterpret_cast<const std::uint8_t *>(block.data());
		x.avail_in = block.size();
		run(LZMA_RUN);
	}
	run(LZMA_FINISH);
	// liblzma answers a first call without progress with LZMA_OK, so a file cut short can leave
	// run without an error and is caught here.
	if (status != LZMA_STREAM_END)
		in.damaged("it ends before its data is whole");
}
#endif

#ifdef LOGINREC_WITH_ZSTD
// The largest window a decoder may hold within memory bytes.
int window_log_within(std::int64_t memory)
{
	// Counts up from the library's smallest window while the next power of two still fits: 128 MiB
	// gives 27, 100 MiB gives 26. Memory below the smallest window still gives that one, and the
	// bound of 62 keeps the shift within 64 bits.
	ZSTD_bounds logs = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax);
	int log = logs.lowerBound;
	while (log < logs.upperBound && log < 62 &&
	    (std::int64_t{1} << (log + 1)) <= memory)
		log++;
	return log;
}

void unzstd(Input &in, std::int64_t memory, const Write &write)
{
	std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream *)> stream(
	    ZSTD_createDStream(), ZSTD_freeDStream);
	ZSTD_DStream *z = stream.get();
	if (z == nullptr ||
	    ZSTD_isError(ZSTD_DCtx_setParameter(
	        z, ZSTD_d_windowLogMax, window_log_within(memory))))
		in.damaged("no memory");
	std::vector<char> out(ZSTD_DStreamOutSize());
	std::size_t left = 0; // what the frame still wants; 0 between frames
	for (std::string_view block = in.next(); !block.empty();
	     block = in.next()) {
		ZSTD_inBuffer from{block.data(), block.size(), 0};
		while (from.pos < from.size) {
			ZSTD_outBuffer to{out.data(), out.size(), 0};
			left = ZSTD_decompressStream(z, &to, &from);
			// Told apart from damage, since a larger --memlimit helps here.
			if (ZSTD_getErrorCode(left) ==
			    ZSTD_error_frameParameter_windowTooLarge)
				in.needs_memory(
				    "whose window needs more than the " +
				    std::to_string(memory) +
				    " bytes of memory --memlimit allows: a "
				    "larger --memlimit reads it");
			// Error codes come back in the same value as the count, so they are sorted out before
			// left is taken for what a frame wants.
			if (ZSTD_isError(left))
				in.damaged(ZSTD_getErrorName(left));
			write({out.data(), to.pos});
		}
	}
	if (left != 0)
		in.damaged("it ends before its data is whole");
}
#endif

} // namespace

// The names here must match those decompress branches on, build option by build option.
bool reads_compressed(std::string_view format)
{
#ifdef LOGINREC_WITH_ZLIB
	if (format == "gzip")
		return true;
#endif
#ifdef LOGINREC_WITH_LZMA
	if (format == "xz" || format == "lzma")
		return true;
#endif
#ifdef LOGINREC_WITH_ZSTD
	if (format == "zstd")
		return true;
#endif
	(void)format;
	return false;
}

std::int64_t decompress(std::string_view format, int fd, std::int64_t offset,
    const std::string &name, std::int64_t memory, const Write &write)
{
	Input in(format, fd, offset, name);
	// Decoders also call this with empty pieces, for instance after taking in only a header. Those
	// must not reset the count, or padding without end would never be stopped.
	Write given = [&](std::string_view bytes) {
		if (bytes.empty())
			return;
		in.gave();
		write(bytes);
	};
#ifdef LOGINREC_WITH_ZLIB
	if (format == "gzip")
		return gunzip(in, given);
#endif
#ifdef LOGINREC_WITH_LZMA
	if (format == "xz" || format == "lzma") {
		unxz(in, memory, format == "lzma", given);
		// Only gunzip counts trailing zeros.
		return 0;
	}
#endif
#ifdef LOGINREC_WITH_ZSTD
	if (format == "zstd") {
		unzstd(in, memory, given);
		return 0;
	}
#endif
	(void)memory;
	(void)given;
	// Reached for a format that no branch above took; damaged does not return, so no value is
	// needed.
	in.damaged("this build reads none");
}

} // namespace loginrec
