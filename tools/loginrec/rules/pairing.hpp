// Login records paired into sessions, by the rules of the history file:
//
// - a record with a name on line L (not "~") is a login on L; a later
//   login on L ends the session open there ("gone");
// - a record with an empty name on L is a logout: it ends the session
//   open on L ("logout"), and is ignored when none is;
// - on line "~", "reboot" ends every open session ("crash": the system
//   restarted without their logouts) and "shutdown" does ("down"); a
//   reboot starts a boot, which the next shutdown ends ("down"), or the
//   next reboot ("crash"), or which is still "running"; a shutdown is a
//   system event; other "~" records are ignored;
// - a record on line "|" (the clock before a change) or "{" or "}" (after
//   it) is a system event too, and ends nothing;
// - a session still open at the end of the file is "open".
//
// The rules are defined in file order; Pairing applies them newest
// record first, so that a session is complete when its login is met and
// the output needs no buffer.  It holds an entry per line seen since the
// last system event.  When they pass the bound, it keeps only the lines
// an earlier login will need, those in use at that point of the file:
// more of them than the bound is refused, and memory stays flat however
// many lines a history names.
//
// Which lines are in use it finds by looking back through the records
// still to come, which is quick where the lines are reused.  Where a
// look back would read far (lines never reused, with no reboot to stop
// it), the records still to come are read once, oldest first, and the
// lines in use written down every so many records into a spool, from
// which the pairing takes them as it passes those points: the cost
// stays a share of the walk whatever the history.  The records and the
// spool are the reader's, handed over as values: the pairing reads and
// writes no file itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/spool.hpp"
#include "recordio/recordio.hpp"
#include "rules/bounds.hpp"
#include "rules/line_table.hpp"
#include "rules/session.hpp"

namespace loginrec {

// More lines in use at once than any system has; a file that opens more
// is refused rather than held.
inline constexpr std::size_t most_lines_at_once = most_held;

class Pairing {
public:
	// Hands each record before the ones taken so far to visit, until
	// visit returns false or they end: newest first, or oldest first.
	using Visit = std::function<bool(const char *)>;
	struct Earlier {
		std::function<void(const Visit &visit)> newest_first,
		    oldest_first;
		// Where the lines in use are written down.
		std::function<std::unique_ptr<Spill>()> spill;
	};

	// most_lines is the bound on lines in use at once; tests give a
	// smaller one than a history's.
	explicit Pairing(
	    Earlier earlier, std::size_t most_lines = most_lines_at_once);

	// Takes the record before the ones taken so far, its time read in
	// the file's byte order; returns the session or event it starts.
	// Throws a bad_input Failure past most_lines lines in use.
	std::optional<Session> take_earlier(
	    const char *record, std::int64_t time);

private:
	struct Pending {
		End end;
		std::int64_t time;
	};
	std::optional<Session> pair(const char *record, std::int64_t time);
	[[noreturn]] void fail_too_many_lines() const;
	// Gives a line its first entry, and keeps the table within the
	// bound.
	void remember(std::uint64_t line, Pending p);
	void keep_only_lines_in_use();
	bool look_back_for_lines_in_use();
	void write_down_lines_in_use();
	void keep_only(const std::vector<std::uint64_t> &lines);
	void keep_the_lines_written_down();

	// The ending each line has in store for a login on it.
	LineTable<Pending> pending_;
	std::optional<Pending> system_; // the next reboot or shutdown
	Earlier earlier_;
	std::size_t most_lines_;
	std::size_t look_back_at_; // the table size that makes it look back
	// Once the lines in use are written down: where, and how many
	// records are still to come.
	std::unique_ptr<Spill> written_down_;
	std::size_t to_come_ = 0;
	std::size_t next_point_ = 0; // the next of those points
};

} // namespace loginrec
