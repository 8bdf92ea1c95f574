// A login history: one file, or several rotated files, read as one from
// the newest's end back to the oldest's start, each file in its own byte
// order and each accepted as the reader would.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "input/blocks.hpp"
#include "input/ready.hpp"
#include "input/source.hpp"
#include "recordio/recordio.hpp"
#include "rules/pairing.hpp"
#include "rules/selection.hpp"
#include "text/notes.hpp"

namespace loginrec {

inline constexpr const char *history_path = "/var/log/wtmp";

// The files of a history as a command gives them.
struct HistoryFiles {
	std::vector<std::string> names;
	ReadOptions read;
	// The command that reads files, the one at an index through a pipe:
	// the command's advice.
	std::function<ShellCommand(
	    const std::vector<std::string> &, std::size_t)>
	    through_a_pipe;
};

// A word given where a history file is expected, as "last alice" is
// typed, that names no file: most likely a user's name, for which the
// command has advice.
struct WordGivenAsFile : Failure {
	WordGivenAsFile(const Failure &f, std::string given)
	    : Failure(f), word(std::move(given))
	{}
	std::string word;
};

// A failure of a history's opening after it had noted what the user is
// to be told: the notes, to be said before the failure.
struct OpeningFailure : Failure {
	OpeningFailure(const Failure &f, Notes found)
	    : Failure(f), notes(std::move(found))
	{}
	Notes notes;
};

class History {
public:
	// The files given, put oldest first by the times of their first
	// records; a pipe or FIFO is copied into a file first.  Throws a
	// file failure naming a file the reader would refuse or that cannot
	// be read (a WordGivenAsFile where it is a word naming none), or two
	// files whose times overlap; an input failure for one file given
	// twice; an OpeningFailure once it has noted something.
	explicit History(const HistoryFiles &given);

	// What opening the files found for the user to be told: the byte
	// order a file is read in, and files put in time order.
	const Notes &opening_notes() const { return opening_notes_; }

	// The record before the one handed out last; null at the start of
	// the oldest file.
	const char *previous();

	const std::string &name() const
	{
		return files_[current_].source.name();
	}
	recordio::ByteOrder order() const { return files_[current_].order; }

	// Hands the records before the one handed out last to visit until it
	// returns false, from a reader of their own: newest first, or from
	// the oldest file's start.
	void look_back(const std::function<bool(const char *)> &visit) const;
	void look_forward(const std::function<bool(const char *)> &visit) const;

	// Once previous() has reached the start of the history, what the
	// walk found odd.  Where a file's records go back in time by more
	// than a day, with no change of the clock recorded there, its files
	// were likely joined out of order; logouts the window holds that end
	// sessions no login in the history begins mean that it starts after
	// they began; and those at the start of a later file that no login
	// of an earlier one begins, that a file between them is missing.
	Notes odd_notes(const Window &window) const;

private:
	// The times of a file's first and last records.
	struct Span {
		std::int64_t first, last;
	};
	struct File {
		Source source;
		FileFacts given; // of the file named, before any copy
		recordio::ByteOrder order;
		std::optional<Span> span; // none without records
	};

	void open(const HistoryFiles &given);
	void put_in_time_order();
	void note_the_time(const char *record);

	std::vector<File> files_;
	std::size_t current_ = 0;
	std::optional<RecordsBackward> reader_;
	// The record handed out last, later in its file than the next: its
	// time, and whether it records a change of the clock.
	struct Later {
		std::int64_t time;
		bool clock;
	};
	std::optional<Later> later_;
	std::vector<std::int64_t> back_in_time_; // per file, as it is put
	bool at_the_start_ = false;
	Notes opening_notes_;
};

// The sessions and events of a history, newest login first: each
// earlier record paired, its time read in its file's order; a failure
// names the file.
class HistorySessions {
public:
	explicit HistorySessions(History &history);

	// The next earlier record, or null at the start of the history.
	const char *next();
	// What the record read last starts, if anything, and its time.
	const std::optional<Session> &session() const { return session_; }
	std::int64_t time() const { return time_; }

private:
	History &history_;
	Pairing pairing_;
	std::optional<Session> session_;
	std::int64_t time_ = 0;
};

} // namespace loginrec
