// What the tool tells its user on the standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace loginrec {

// "1 record", "2 records": n and the word for as many.
std::string counted(std::int64_t n, const char *one, const char *many);

// Prints "loginrec: MESSAGE" as one line on the standard error, with
// every byte of the message escaped as the tool escapes record fields:
// messages carry file names, input and library texts as they came.
void complain(std::string_view message);
// "loginrec: WHAT: the error's description".
void complain_errno(std::string_view what, int error);

} // namespace loginrec
