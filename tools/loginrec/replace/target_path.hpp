// The place a file is written to, found a component at a time so that
// nobody else can choose it.
//
// A symbolic link on the way, the last component included, is followed
// only when it belongs to the caller or to root, and has no other name:
// another user's link, planted in a shared directory such as /tmp or in
// their own, is refused whether the machine protects links or not, and
// so is a hard link to root's.  Each directory is held open as it is
// reached, so that a directory renamed or replaced by a link later
// changes nothing about where the file goes.  The file found there is
// refused when another user could rewrite it (a sticky directory's rule)
// or when replacing it could give the new bytes powers: it has other
// names, or it is a program.
//
// A name that reaches one of the caller's open descriptors, as
// /dev/stdout, /dev/fd/N and /proc/self/fd/N do, ends at that
// descriptor, which is to be written as it is: the link /proc shows for
// it is not a path to the file, and the file found by its text may be
// another, or one opened only to append to.  Every other link of a
// process's directory in /proc (another process's descriptors, a
// working directory, a root) is refused.
#pragma once

#include <string>
#include <sys/stat.h>

#include "base/file.hpp"

namespace loginrec {

struct TargetPlace {
	FileDescriptor directory; // the directory, open to read and sync
	std::string name;         // the entry within it
	FileDescriptor file;   // the regular file there, open to read, if any
	struct stat status {}; // the file's, when there is one
	std::string resolved;  // the place as a path, for messages
	// The caller's descriptor the name leads to, or -1; nothing else is
	// set then.
	int open_descriptor = -1;
};

// Throws a failure naming target that says nothing changed when a link
// is not to be followed, a component is missing or not a directory, the
// place holds something that is not a regular file or a file that is
// not to be replaced, or the target is a link to nothing, a descriptor
// that is not open, or a link of a process in /proc.
TargetPlace find_target_place(const std::string &target);

} // namespace loginrec
