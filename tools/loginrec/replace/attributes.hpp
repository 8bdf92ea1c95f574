// The extended attributes of a file replaced (its access ACL and its
// security labels among them), carried to the file that replaces it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace loginrec {

// Gives the new file to exactly the old one's attributes: each copied,
// every other removed (a default ACL of the directory, say, which would
// let others read what the old file kept from them).  The old file may
// be held as a place (O_PATH).  Returns the names kept, for
// verify_attributes().  Throws a failure naming target that says
// nothing changed when an attribute cannot be carried or removed.
std::vector<std::string> keep_attributes(
    int old_file, int new_file, const std::string &target);

// Once the mode is set, which rewrites an access ACL's mask: the new
// file's names and values are the old one's, or nothing changes.
void verify_attributes(int old_file, int new_file,
    const std::vector<std::string> &names, const std::string &target);

// Whether the file, which may be held as a place, has the attribute;
// none for a file system without attributes.  Throws a failure naming
// target that says nothing changed when that cannot be told.
bool has_attribute(int file, const char *name, const std::string &target);

// "4755": a mode's permission bits, the special ones included, as four
// octal digits.
std::string mode_text(mode_t mode);

} // namespace loginrec
