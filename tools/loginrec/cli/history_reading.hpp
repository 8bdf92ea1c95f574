// The history a reading command reads: the files its command line
// gives, opened oldest first, with what opening them found said.
#pragma once

#include "cli/options.hpp"
#include "input/history.hpp"

namespace loginrec {

// A machine's files as a history takes them, with the command line
// that reads one of them through a pipe, for advice.
HistoryFiles history_files(const Reading &reading, const Machine &machine);

// The history of one machine of the reading, its opening notes said on
// the standard error, failing or not.  a_name_is is what a --name does
// for the command ("to show a user's sessions"): a word given where a
// file is expected and naming none is most likely a user's name.
History open_history(
    const Reading &reading, const Machine &machine, const char *a_name_is);

} // namespace loginrec
