// What this process holds open, read from /proc/self/fd.  Free of
// GoogleTest so that the fuzzer can use it too.
#pragma once

#include <string>

namespace test {

// Number of this process's descriptors that name a file below dir.
int descriptors_below(const std::string &dir);

// Number of this process's descriptors open on path.
int descriptors_on(const std::string &path);

// The descriptor open on path, or -1 when there is none.
int descriptor_on(const std::string &path);

} // namespace test
