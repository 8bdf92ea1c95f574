// A new file beside a target, renamed over it once complete, so that a
// failure never leaves a partial file under the target's name.
#pragma once

#include <string>

namespace loginrec {

class Replacement {
public:
	// Creates the temporary file, with the permission bits of the file
	// it replaces.  Throws a file_error Failure.
	explicit Replacement(std::string target);
	Replacement(const Replacement &) = delete;
	Replacement &operator=(const Replacement &) = delete;
	// Removes the temporary file unless it was committed.
	~Replacement();

	int descriptor() const { return fd_; }

	// Syncs the new file, renames it over the target and syncs the
	// directory, so that the rename survives a crash.
	void commit();

	// Throws a file_error Failure naming the target.
	[[noreturn]] void fail(int error) const;

private:
	void sync_directory() const;

	std::string target_;
	std::string temp_;
	int fd_ = -1;
};

} // namespace loginrec
