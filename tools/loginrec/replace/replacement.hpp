// A new file beside a target, renamed over it once complete, so that a
// failure never leaves a partial file under the target's name.
//
// The target must be a regular file or absent.  A symbolic link the
// caller may trust is followed (see target_path.hpp): the file it names
// is replaced, in that file's directory, and the link stays.  The new
// file takes the old one's owner, group, extended attributes (its access
// ACL and security labels among them, and no others) and exact mode, or
// the replacement is refused with nothing changed.  Until the rename,
// the temporary file is removed on every failure and when a stopping
// signal ends the tool (cleanup.hpp).
#pragma once

#include <string>

#include "base/file.hpp"
#include "replace/target_path.hpp"

namespace loginrec {

class Replacement {
public:
	// Throws a failure that says nothing changed.
	explicit Replacement(const std::string &target);
	Replacement(const Replacement &) = delete;
	Replacement &operator=(const Replacement &) = delete;
	// Removes the temporary file unless it was committed.
	~Replacement();

	int descriptor() const { return fd_.get(); }

	// Flushes the new file, renames it over the target and flushes the
	// directory, so that the rename survives a crash.  A failure after
	// the rename says that the target was replaced.
	void commit();

	// Throws a failure naming the target that says nothing changed.
	[[noreturn]] void fail(int error) const;

private:
	void keep_owner();
	void keep_attributes_and_mode();
	void remove_temporary();

	std::string target_; // as the user named it
	TargetPlace place_;  // where it is, past any symbolic link
	std::string temp_;   // the new file's name in place_.directory
	FileDescriptor fd_;
};

} // namespace loginrec
