#include "input/history.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

#include "base/calendar.hpp"
#include "base/failure.hpp"
#include "input/byte_order.hpp"
#include "input/reader.hpp"
#include "input/ready.hpp"
#include "recordio/layout.hpp"
#include "rules/bounds.hpp"
#include "rules/line_table.hpp"
#include "rules/session.hpp"
#include "text/messages.hpp"
#include "text/shell_word.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

// A word where a file is expected, as "last alice" is typed, is most
// likely a user's name: the advice is the command's.
Source open_history_file(const std::string &path)
{
	check_reader_name(path);
	try {
		return Source(path);
	} catch (const Failure &e) {
		struct stat st {};
		bool a_word = path != "-" &&
		    path.find('/') == std::string::npos &&
		    ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
		if (!a_word)
			throw;
		throw WordGivenAsFile(e, path);
	}
}

// A record of zero bytes, a free slot as a hole holds any number of,
// pairs with nothing and tells no time: a history leaves it out wherever
// it lies, so that a file's holes can be stepped over.
bool zero_record(const char *record)
{
	std::uint64_t words[recordio::layout::record_size / 8];
	std::memcpy(words, record, sizeof words);
	return std::all_of(std::begin(words), std::end(words),
	    [](std::uint64_t w) { return w == 0; });
}

// Hands the records of file before end, skipping zero ones, to visit
// until it returns false: newest first.  False when visit stopped.
bool each_earlier(const Source &file, std::int64_t end,
    const std::function<bool(const char *)> &visit)
{
	RecordsBackward earlier(file.descriptor(), file.facts().start, end,
	    recordio::layout::record_size, false);
	while (const char *r = earlier.previous(file.name()))
		if (!zero_record(r) && !visit(r))
			return false;
	return true;
}

// The same oldest first, from the start of file to end.
bool each_from_the_start(const Source &file, std::int64_t end,
    const std::function<bool(const char *)> &visit)
{
	bool going = true;
	walk_records(
	    file.descriptor(), file.facts().start, end, file.name(),
	    [&](const char *r) { return going = zero_record(r) || visit(r); },
	    [](std::int64_t) { return true; });
	return going;
}

// The times of a file's first and last records that are not zero; none
// when it has none.
std::optional<std::int64_t> first_time(
    const Source &file, recordio::ByteOrder order, bool newest)
{
	std::optional<std::int64_t> time;
	auto take = [&](const char *r) {
		time = recordio::record_time(r, order);
		return false;
	};
	if (newest)
		each_earlier(file, file.facts().size, take);
	else
		each_from_the_start(file, file.facts().size, take);
	return time;
}

} // namespace

// A regular file compressed in a way the tool cannot read: advice to
// read another such file through a pipe leaves it out, since it needs a
// pipe of its own.
bool needs_a_pipe_of_its_own(const Source &file)
{
	const std::optional<OtherContent> &other = file.verdict().other;
	return other && other->compression != nullptr && !file.decompressible();
}

History::History(const HistoryFiles &given)
{
	try {
		open(given);
	} catch (const WordGivenAsFile &) {
		throw;
	} catch (const Failure &f) {
		if (opening_notes_.empty())
			throw;
		throw OpeningFailure(f, std::move(opening_notes_));
	}
}

void History::open(const HistoryFiles &given)
{
	bound_temporary_space(given.read.limits.max_copy);
	const std::vector<std::string> &names = given.names;
	std::vector<Source> opened;
	for (const std::string &path : names) {
		opened.push_back(open_history_file(path));
		// A file given twice, by one name or two, would count every
		// session twice.
		for (std::size_t i = 0; i + 1 < opened.size(); i++)
			if (opened[i].facts().same_file_as(
			        opened.back().facts()))
				fail_input(opened[i].name() + " and " +
				    opened.back().name() +
				    " are the same file: give it once");
	}
	std::vector<bool> own_pipe(opened.size());
	std::transform(opened.begin(), opened.end(), own_pipe.begin(),
	    needs_a_pipe_of_its_own);
	// The other files, as the command reads them with this one through a
	// pipe: not standard input, which the pipe takes, nor another file
	// that needs a pipe of its own.
	auto advice = [&](std::size_t index) {
		std::vector<std::string> others;
		std::size_t at = 0;
		for (std::size_t i = 0; i < names.size(); i++) {
			if (i == index)
				at = others.size();
			else if (names[i] == "-" || own_pipe[i])
				continue;
			others.push_back(names[i]);
		}
		return given.through_a_pipe(others, at);
	};
	for (std::size_t i = 0; i < names.size(); i++) {
		ReadyFile ready = ready_to_read(
		    std::move(opened[i]), Use::history, given.read);
		if (ready.refusal)
			fail_file(ready.source.name(),
			    ready.refusal->told(advice(i)));
		opening_notes_.insert(opening_notes_.end(), ready.notes.begin(),
		    ready.notes.end());
		recordio::ByteOrder read_in = ready.order;
		std::optional<Span> span;
		if (auto first = first_time(ready.source, read_in, false))
			span = Span{
			    *first, *first_time(ready.source, read_in, true)};
		files_.push_back(
		    {std::move(ready.source), ready.given, read_in, span});
	}
	put_in_time_order();
	current_ = files_.size();
	back_in_time_.assign(files_.size(), 0);
}

// Rotated files pair right only oldest first: they are put in the order
// of their first records, said when that is not the order given, and
// two files whose times overlap are refused, since no order pairs them.
void History::put_in_time_order()
{
	std::vector<std::size_t> given;
	for (std::size_t i = 0; i < files_.size(); i++)
		if (files_[i].span)
			given.push_back(i);
	std::vector<std::size_t> sorted = given;
	std::stable_sort(
	    sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
		    return files_[a].span->first < files_[b].span->first;
	    });
	for (std::size_t k = 1; k < sorted.size(); k++) {
		const File &before = files_[sorted[k - 1]],
		           &after = files_[sorted[k]];
		if (after.span->first < before.span->last)
			fail_file(before.source.name() + " and " +
			    after.source.name() + " overlap in time (" +
			    format_time(after.span->first) + " to " +
			    format_time(before.span->last) +
			    "): no order of the two pairs their records right");
	}
	if (sorted != given) {
		ReorderNote note;
		for (std::size_t i : sorted)
			note.files.push_back(files_[i].source.name());
		opening_notes_.emplace_back(std::move(note));
	}
	// The files without records first: they add nothing.
	std::vector<File> files;
	for (File &f : files_)
		if (!f.span)
			files.push_back(std::move(f));
	std::transform(sorted.begin(), sorted.end(), std::back_inserter(files),
	    [this](std::size_t i) { return std::move(files_[i]); });
	files_ = std::move(files);
}

const char *History::previous()
{
	for (;;) {
		if (reader_)
			while (const char *r = reader_->previous(name()))
				if (!zero_record(r)) {
					note_the_time(r);
					return r;
				}
		if (current_ == 0) {
			at_the_start_ = true;
			return nullptr;
		}
		current_--;
		later_.reset();
		const FileFacts &f = files_[current_].source.facts();
		reader_.emplace(files_[current_].source.descriptor(), f.start,
		    f.size, recordio::layout::record_size, false);
	}
}

void History::note_the_time(const char *record)
{
	std::int64_t t = recordio::record_time(record, order());
	bool clock =
	    clock_record(recordio::field_view(record, recordio::layout::line));
	if (later_ && !clock && !later_->clock &&
	    t > saturated_add(later_->time, seconds_per_day))
		back_in_time_[current_]++;
	later_ = Later{t, clock};
}

namespace {

// The logouts at the start of a file, up to its first reboot or
// shutdown, that are the first record on their line: each ends a
// session begun before the file.  Those the window holds, by line, with
// their times; more when there were more lines than are followed.
struct StartingLogouts {
	std::unordered_map<std::uint64_t, std::int64_t, LineHash> lines;
	bool more = false;

	std::optional<std::int64_t> first() const
	{
		std::optional<std::int64_t> t;
		for (const auto &[line, time] : lines)
			t = std::min(time, t.value_or(time));
		return t;
	}
};

StartingLogouts logouts_at_the_start(
    const Source &file, recordio::ByteOrder order, const Window &window)
{
	StartingLogouts found;
	std::unordered_set<std::uint64_t, LineHash> seen;
	each_from_the_start(file, file.facts().size, [&](const char *r) {
		std::string_view line =
		    recordio::field_view(r, recordio::layout::line);
		std::string_view name =
		    recordio::field_view(r, recordio::layout::name);
		if (line == system_line)
			return !ends_every_session(line, name);
		if (clock_record(line) || !seen.insert(line_key(line)).second)
			return true;
		if (seen.size() > most_held) {
			found.more = true;
			return false;
		}
		std::int64_t t = recordio::record_time(r, order);
		if (name.empty() && window.holds(t))
			found.lines.emplace(line_key(line), t);
		return true;
	});
	return found;
}

// Of the logouts at the start of a file, those that no login of the
// files before it begins, by line: read back from the end of those,
// newest first, up to a reboot or shutdown, the last record on the line
// must be a login.
StartingLogouts unbegun(
    const std::vector<const Source *> &before, StartingLogouts logouts)
{
	std::unordered_set<std::uint64_t, LineHash> open;
	for (const auto &[line, time] : logouts.lines)
		open.insert(line);
	for (const Source *file : before) {
		bool going =
		    each_earlier(*file, file->facts().size, [&](const char *r) {
			    std::string_view line =
			        recordio::field_view(r, recordio::layout::line);
			    std::string_view name =
			        recordio::field_view(r, recordio::layout::name);
			    if (ends_every_session(line, name))
				    return false;
			    if (line == system_line || clock_record(line))
				    return true;
			    std::uint64_t key = line_key(line);
			    if (open.erase(key) == 1 && !name.empty())
				    logouts.lines.erase(key);
			    return !open.empty();
		    });
		if (!going || open.empty())
			break;
	}
	return logouts;
}

} // namespace

Notes History::odd_notes(const Window &window) const
{
	Notes notes;
	if (!at_the_start_)
		return notes;
	for (std::size_t i = 0; i < files_.size(); i++)
		if (back_in_time_[i] > 0)
			notes.emplace_back(WarpNote{
			    files_[i].source.name(), back_in_time_[i]});
	// At the start of the first file with records, a logout that is the
	// first record on its line ends a session begun before the history;
	// at the start of a later one, such a logout that no login of an
	// earlier file begins ends one begun in a file that is missing.
	std::vector<const Source *> before; // newest first
	for (const File &f : files_) {
		if (!f.span)
			continue;
		StartingLogouts logouts =
		    logouts_at_the_start(f.source, f.order, window);
		if (before.empty() && !logouts.lines.empty())
			notes.emplace_back(BegunBeforeNote{
			    static_cast<std::int64_t>(logouts.lines.size()),
			    *logouts.first(), logouts.more});
		else if (!logouts.lines.empty())
			if (StartingLogouts left = unbegun(before, logouts);
			    !left.lines.empty())
				notes.emplace_back(MissingFileNote{
				    before.front()->name(), f.source.name(),
				    static_cast<std::int64_t>(
				        left.lines.size()),
				    *left.first()});
		before.insert(before.begin(), &f.source);
	}
	return notes;
}

void History::look_back(const std::function<bool(const char *)> &visit) const
{
	for (std::size_t i = current_ + 1; i-- > 0;) {
		const Source &s = files_[i].source;
		if (!each_earlier(s,
		        i == current_ ? reader_->position() : s.facts().size,
		        visit))
			return;
	}
}

void History::look_forward(const std::function<bool(const char *)> &visit) const
{
	for (std::size_t i = 0; i <= current_ && i < files_.size(); i++) {
		const Source &s = files_[i].source;
		if (!each_from_the_start(s,
		        i == current_ ? reader_->position() : s.facts().size,
		        visit))
			return;
	}
}

HistorySessions::HistorySessions(History &history)
    : history_(history),
      pairing_({[this](
                    const Pairing::Visit &visit) { history_.look_back(visit); },
          [this](const Pairing::Visit &visit) { history_.look_forward(visit); },
          [] { return std::make_unique<Spool>(); }})
{}

const char *HistorySessions::next()
{
	const char *record = history_.previous();
	if (record == nullptr)
		return nullptr;
	time_ = recordio::record_time(record, history_.order());
	try {
		session_ = pairing_.take_earlier(record, time_);
	} catch (const Failure &e) {
		// A read of the look-back names its file itself.
		if (e.outcome != Outcome::bad_input)
			throw;
		throw e.of(history_.name());
	}
	return record;
}

} // namespace loginrec
