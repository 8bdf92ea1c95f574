// A new file beside a target, given the target's name only once it is
// complete, so that a failure never leaves a partial file under that
// name.
//
// The target must be a regular file or absent.  A symbolic link the
// caller may trust is followed (see target_path.hpp): the file it names
// is replaced, in that file's directory, and the link stays.  The new
// file takes the old one's owner, group, extended attributes (its access
// ACL and security labels among them, and no others) and exact mode, or
// the replacement is refused with nothing changed.
//
// The new file is made without a name (O_TMPFILE) where the file system
// allows it and /proc lets it be linked, so that nothing is left
// whatever stops the tool, SIGKILL included; it is then linked under the
// target's name when there is no target, else under a temporary name
// that is at once renamed over the target, with the stopping signals
// blocked.  Elsewhere it is made under a temporary name, which every
// stopping signal that can be caught removes (cleanup.hpp).
#pragma once

#include <string>

#include "base/file.hpp"
#include "replace/target_path.hpp"

namespace loginrec {

class Replacement {
public:
	// Throws a failure that says nothing changed.
	explicit Replacement(const std::string &target);
	// The same, at the place the target's walk found; one that is an
	// open descriptor is refused, since it is to be written as it is.
	Replacement(const std::string &target, TargetPlace place);
	Replacement(const Replacement &) = delete;
	Replacement &operator=(const Replacement &) = delete;
	// Removes the temporary file unless it was committed.
	~Replacement();

	int descriptor() const { return fd_.get(); }

	// Flushes the new file, puts it in the target's place and flushes
	// the directory, so that the change survives a crash.  A failure
	// after the new file took the target's name says that the target
	// was replaced.
	void commit();

	// Throws a failure naming the target that says nothing changed.
	[[noreturn]] void fail(int error) const;

private:
	void keep_owner();
	void keep_attributes_and_mode();
	void link_as_target();
	void rename_over_target();
	void name_temporarily();
	void refuse_swapped_target();
	void remove_temporary();

	std::string target_; // as the user named it
	TargetPlace place_;  // where it is, past any symbolic link
	std::string temp_;   // the new file's name in place_.directory, if any
	FileDescriptor fd_;
};

} // namespace loginrec
