// What the reading of a file or a history finds that the user is to be
// told beside the answer: the lower wings return these, and the command
// says each as a line on the standard error, once, where it chooses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "recordio/recordio.hpp"

namespace loginrec {

// A file's times read in order: one that every time contradicts, as
// given, or the other order, which the times alone fit.
struct OrderNote {
	std::string file;
	recordio::ByteOrder order;
	bool contradicted = false;
};

// The files of a history read oldest first, not in the order given.
struct ReorderNote {
	std::vector<std::string> files;
};

// How often a file's records go back in time by more than a day where
// no change of the clock is recorded: files joined out of order.
struct WarpNote {
	std::string file;
	std::int64_t times = 0;
};

// Logouts the window holds that end sessions no login in the history
// begins: the history starts after they began.
struct BegunBeforeNote {
	std::int64_t logouts = 0;
	std::int64_t first = 0; // the time of the first of them
	bool at_least = false;  // more lines than could be followed
};

// Logouts at the start of a later file that no login of an earlier one
// begins: a rotation between the two seems missing.
struct MissingFileNote {
	std::string before, after; // the files it seems to lie between
	std::int64_t logouts = 0;
	std::int64_t first = 0; // the time of the first of them
};

// Zero bytes after a compressed file's data, skipped as its tool skips
// them.
struct PaddingNote {
	std::string file;
	std::string format; // "gzip"
	std::int64_t zeros = 0;
};

using Note = std::variant<OrderNote, ReorderNote, WarpNote, BegunBeforeNote,
    MissingFileNote, PaddingNote>;
using Notes = std::vector<Note>;

std::string worded(const Note &note);
// Each note, a line on the standard error; in a fleet's run, after the
// name of the machine whose history it is of ("machine web1: ...").
void say(const Notes &notes, std::string_view machine = {});

// "big" or "little", as --byte-order takes it.
const char *order_name(recordio::ByteOrder order);
// The order that is not order, named for what it is.
recordio::ByteOrder opposite(recordio::ByteOrder order);

} // namespace loginrec
