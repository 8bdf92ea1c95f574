// A login history: one file, or several rotated files given oldest
// first, read as one from the newest's end back to the oldest's start,
// each file in its own byte order and each accepted as the reader would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/backwards.hpp"
#include "input/file_facts.hpp"
#include "layout.hpp"
#include "rules/pairing.hpp"
#include "recordio.hpp"

namespace loginrec {

inline constexpr const char *history_path = "/var/log/wtmp";

class History {
public:
	// The files named, or the history file for none, put oldest first
	// by the times of their first records.  Throws a file_error Failure
	// naming a file the reader would refuse or that cannot be read from
	// its end, or two files whose times overlap.
	History(const std::vector<std::string> &names, bool no_layout_check,
	    std::optional<recordio::ByteOrder> order);

	// The record before the one handed out last; null at the start of
	// the oldest file.
	const char *previous()
	{
		for (;;) {
			if (reader_)
				if (const char *r = reader_->previous(name()))
					return r;
			if (current_ == 0)
				return nullptr;
			current_--;
			const FileFacts &f = files_[current_]->facts();
			reader_.emplace(files_[current_]->descriptor(), f.start,
			    f.size, recordio::layout::record_size);
		}
	}

	const std::string &name() const { return files_[current_]->name(); }
	recordio::ByteOrder order() const { return orders_[current_]; }

	// Hands the records before the one handed out last, newest first,
	// to visit until it returns false, from a reader of their own.
	void look_back(const std::function<bool(const char *)> &visit) const
	{
		for (std::size_t i = current_ + 1; i-- > 0;) {
			const FileFacts &f = files_[i]->facts();
			Backwards earlier(files_[i]->descriptor(), f.start,
			    i == current_ ? reader_->position() : f.size,
			    recordio::layout::record_size);
			while (
			    const char *r = earlier.previous(files_[i]->name()))
				if (!visit(r))
					return;
		}
	}

private:
	void put_in_time_order();

	std::vector<std::unique_ptr<RecordFile>> files_;
	std::vector<recordio::ByteOrder> orders_;
	std::size_t current_ = 0;
	std::optional<Backwards> reader_;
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
