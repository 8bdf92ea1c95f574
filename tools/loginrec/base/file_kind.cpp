/*
 * Sorts a file's mode bits into a FileKind and words that kind for messages. kind_of never returns
 * pipe or kernel_file: a pipe's mode has the same type as a FIFO's, and a kernel file's mode does
 * not tell it apart, so a caller has to settle those two by other means.
 */
#include "base/file_kind.hpp"

#include <sys/stat.h>

namespace loginrec {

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
	case FileKind::kernel_file:
		return "a file the kernel makes as it is read, as in /proc "
		       "and /sys";
	case FileKind::other:
		break;
	}
	return "not a regular file";
}

std::string kind_refusal(FileKind kind, std::string_view read)
{
	if (kind == FileKind::kernel_file)
		return std::string(describe(kind)) +
		    ": not login records, and not read";
	// For a directory and read "login records": "a directory, not login records".
	return std::string(describe(kind)) + ", not " + std::string(read);
}

} // namespace loginrec
