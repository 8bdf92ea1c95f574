// The tool's commands run inside a fuzzer: their standard input and
// output are files in memory, set and read back around each call.
#pragma once

#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "text/messages.hpp"

namespace in_process {

// Standard input holds bytes, from its start; standard output is empty.
void prepare(std::string_view input);
// What was written to standard output since prepare().
std::string output();

// The line the tool prints for a failure, as main() would print it.
std::string message_line(const loginrec::Failure &failure);

// Aborts, saying what, when the property does not hold.
void require(bool property, const std::string &what);

} // namespace in_process
