/*
 * Turns a compressed file into plain bytes, handed to write piece by piece. decompress picks a
 * decoder by format name among those built in; each decoder pulls blocks from an Input until one
 * comes back empty, and then checks that the data did not stop midway. Pieces reach write before
 * the whole is known to be sound, so a failure can follow output already written. A piece lies in
 * a buffer that is used again, so write must be done with it when it returns.
 */
#include "input/decompress.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#ifdef LOGINREC_WITH_ZLIB
#include <zlib.h>
#endif
#ifdef LOGINREC_WITH_LZMA
#include <lzma.h>
#endif
#ifdef LOGINREC_WITH_ZSTD
#include <zstd.h>
#endif

#include "base/failure.hpp"
#include "base/file.hpp"
#include "base/output.hpp"

namespace loginrec {
namespace {

// The compressed bytes, a block at a time.
class Input {
public:
	// Keeps a reference to name, not a copy, so the caller's string must outlive the Input.
	Input(int fd, std::int64_t offset, const std::string &name)
	    : fd_(fd), offset_(offset), name_(name)
	{}

	// The next block; empty at the end.
	std::string_view next()
	{
		// Overwrites the block handed out before, so a decoder must use up its input first. A
		// short read is no end; only zero bytes are.
		ssize_t got =
		    pread_some(fd_, block_.data(), block_.size(), offset_);
		if (got < 0)
			fail_system(name_, errno);
		offset_ += got;
		return {block_.data(), static_cast<std::size_t>(got)};
	}

	[[noreturn]] void damaged(
	    std::string_view format, std::string_view why) const
	{
		fail_file(name_,
		    std::string(format) +
		        " data that cannot be read: " + std::string(why));
	}

private:
	int fd_;
	std::int64_t offset_;
	const std::string &name_;
	std::vector<char> block_ = std::vector<char>(io_block_size);
};

#ifdef LOGINREC_WITH_ZLIB
// A stream ended however its reading does: a write past the bound or a
// failed read throws.
struct Inflating {
	// Zeroed, so zlib uses its own allocator, and inflateEnd after a failed init finds no state to
	// free.
	z_stream z{};
	Inflating() = default;
	// A copy would have the same zlib state freed twice.
	Inflating(const Inflating &) = delete;
	Inflating &operator=(const Inflating &) = delete;
	~Inflating() { inflateEnd(&z); }
};

void gunzip(Input &in, const std::function<void(std::string_view)> &write)
{
	Inflating stream;
	z_stream &z = stream.z;
	// A gzip header, and only that.
	if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
		in.damaged("gzip", "no memory");
	std::vector<unsigned char> out(io_block_size);
	bool in_a_member = false;
	for (std::string_view block = in.next(); !block.empty();
	     block = in.next()) {
		z.next_in =
		    reinterpret_cast<Bytef *>(const_cast<char *>(block.data()));
		z.avail_in = static_cast<uInt>(block.size());
		// One block may expand to many output buffers or hold several members, so inflate is
		// called until the input is used up.
		while (z.avail_in > 0) {
			z.next_out = out.data();
			z.avail_out = static_cast<uInt>(out.size());
			int status = inflate(&z, Z_NO_FLUSH);
			write({reinterpret_cast<const char *>(out.data()),
			    out.size() - z.avail_out});
			// False just after a member's end, so a file may stop there; the next call, on a
			// following member, sets it again.
			in_a_member = status != Z_STREAM_END;
			if (status == Z_STREAM_END)
				inflateReset(
				    &z); // the next member, as gzip -dc
			else if (status != Z_OK && status != Z_BUF_ERROR) {
				in.damaged("gzip",
				    z.msg != nullptr ? z.msg : "damaged");
			}
		}
	}
	if (in_a_member)
		in.damaged("gzip", "it ends before its data is whole");
}
#endif

#ifdef LOGINREC_WITH_LZMA
struct Unxz {
	// With this initial value lzma_end may be called even if the decoder was never set up.
	lzma_stream x = LZMA_STREAM_INIT;
	Unxz() = default;
	Unxz(const Unxz &) = delete;
	Unxz &operator=(const Unxz &) = delete;
	~Unxz() { lzma_end(&x); }
};

void unxz(Input &in, const std::function<void(std::string_view)> &write)
{
	Unxz stream;
	lzma_stream &x = stream.x;
	// UINT64_MAX sets no memory limit. LZMA_CONCATENATED reads streams that follow one another,
	// and then the end is reported only once LZMA_FINISH is given.
	if (lzma_stream_decoder(&x, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK)
		in.damaged("xz", "no memory");
	std::vector<std::uint8_t> out(io_block_size);
	lzma_ret status = LZMA_OK;
	auto run = [&](lzma_action action) {
		do {
			x.next_out = out.data();
			x.avail_out = out.size();
			status = lzma_code(&x, action);
			write({reinterpret_cast<const char *>(out.data()),
			    out.size() - x.avail_out});
			if (status != LZMA_OK && status != LZMA_STREAM_END) {
				in.damaged("xz",
				    status == LZMA_BUF_ERROR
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
	// A file cut short can leave LZMA_OK here: liblzma reports LZMA_BUF_ERROR only when two calls
	// in a row make no progress.
	if (status != LZMA_STREAM_END)
		in.damaged("xz", "it ends before its data is whole");
}
#endif

#ifdef LOGINREC_WITH_ZSTD
void unzstd(Input &in, const std::function<void(std::string_view)> &write)
{
	// The deleter frees the stream also when write or damaged throws.
	std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream *)> stream(
	    ZSTD_createDStream(), ZSTD_freeDStream);
	ZSTD_DStream *z = stream.get();
	if (z == nullptr)
		in.damaged("zstd", "no memory");
	std::vector<char> out(ZSTD_DStreamOutSize());
	std::size_t left = 0; // what the frame still wants; 0 between frames
	for (std::string_view block = in.next(); !block.empty();
	     block = in.next()) {
		ZSTD_inBuffer from{block.data(), block.size(), 0};
		while (from.pos < from.size) {
			ZSTD_outBuffer to{out.data(), out.size(), 0};
			// Returns 0 once a frame is decoded and flushed, otherwise a hint or an error code, so
			// it must be tested before left is relied on.
			left = ZSTD_decompressStream(z, &to, &from);
			if (ZSTD_isError(left))
				in.damaged("zstd", ZSTD_getErrorName(left));
			write({out.data(), to.pos});
		}
	}
	if (left != 0)
		in.damaged("zstd", "it ends before its data is whole");
}
#endif

} // namespace

// Holds the same names under the same conditions as decompress, and the two must change together.
// bzip2 is recognised by its head but is in neither.
bool reads_compressed(std::string_view format)
{
#ifdef LOGINREC_WITH_ZLIB
	if (format == "gzip")
		return true;
#endif
#ifdef LOGINREC_WITH_LZMA
	if (format == "xz")
		return true;
#endif
#ifdef LOGINREC_WITH_ZSTD
	if (format == "zstd")
		return true;
#endif
	(void)format;
	return false;
}

void decompress(std::string_view format, int fd, std::int64_t offset,
    const std::string &name, const std::function<void(std::string_view)> &write)
{
	Input in(fd, offset, name);
#ifdef LOGINREC_WITH_ZLIB
	if (format == "gzip")
		return gunzip(in, write);
#endif
#ifdef LOGINREC_WITH_LZMA
	if (format == "xz")
		return unxz(in, write);
#endif
#ifdef LOGINREC_WITH_ZSTD
	if (format == "zstd")
		return unzstd(in, write);
#endif
	(void)write;
	// Reached only when no decoder built in took the format.
	in.damaged(format, "this build reads none");
}

} // namespace loginrec
