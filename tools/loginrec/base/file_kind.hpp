// The kinds of file the tool meets, told from a file's status, and how
// messages name them.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace loginrec {

enum class FileKind {
	regular,
	directory,
	character_device,
	block_device,
	fifo, // a named FIFO
	pipe,
	socket,
	// A file of a file system the kernel makes up as it is read, as
	// /proc and /sys are: reading one may act (a byte of /proc/kmsg
	// read is gone from the kernel's log), and none holds records.
	kernel_file,
	other
};

FileKind kind_of(mode_t mode);
// "a character device", for messages.
const char *describe(FileKind kind);
// Why a file of kind is not read as records, for messages: "a character
// device, not " and what is read; a file the kernel makes is not read
// whatever the command reads.
std::string kind_refusal(FileKind kind, std::string_view read);

} // namespace loginrec
