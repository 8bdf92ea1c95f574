#include "input/history.hpp"

#include <cerrno>
#include <climits>
#include <numeric>

#include <sys/stat.h>

#include "input/byte_order.hpp"
#include "base/io.hpp"
#include "text/time_text.hpp"
#include "base/messages.hpp"
#include "input/reader_rules.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

// The history file must be one the reader accepts, asked of the reader
// itself where it has the file; it is read from its end, so it must be
// a regular file.
void accept_history(const RecordFile &file, bool no_layout_check)
{
	check_layout(file, no_layout_check);
	const FileFacts &facts = file.facts();
	const std::string &path = file.name();
	if (facts.kind == FileKind::directory)
		throw Failure(Outcome::file_error,
		    path + ": a directory, not a file of login records");
	if (facts.kind != FileKind::regular)
		throw Failure(Outcome::file_error,
		    path + ": " + describe(facts.kind) +
		        "; a history is read from its end, so save the stream "
		        "to a regular file first");
	if (auto why = reader_refusal(file))
		throw Failure(Outcome::file_error, path + ": " + *why);
}

// A word where a file is expected, as "last alice" is typed, is most
// likely a user's name.
std::unique_ptr<RecordFile> open_history_file(const std::string &path)
{
	try {
		return std::make_unique<RecordFile>(path);
	} catch (const Failure &e) {
		struct stat st {};
		bool a_word = path.find('/') == std::string::npos &&
		    ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
		if (!a_word || path == "-")
			throw;
		throw Failure(e.outcome,
		    std::string(e.what()) +
		        "; to show a user's sessions: --name " + shell_argument(path));
	}
}

// A file given twice, by one name or two, would count every session
// twice.
void refuse_given_twice(const RecordFile &file,
    const std::vector<std::unique_ptr<RecordFile>> &earlier)
{
	for (const auto &e : earlier)
		if (e->facts().same_file_as(file.facts()))
			fail_input(e->name() + " and " + file.name() +
			    " are the same file: give it once");
}

// The times of a file's first and last records, read in its order;
// none for a file without records.
struct Span {
	std::int64_t first, last;
};

std::optional<Span> span_of(const RecordFile &file, recordio::ByteOrder order)
{
	constexpr auto size = static_cast<std::int64_t>(recordio::layout::record_size);
	const FileFacts &f = file.facts();
	if (f.length() < size)
		return std::nullopt;
	recordio::Bytes first, last;
	auto read = [&](recordio::Bytes &into, std::int64_t at) {
		if (!read_at(file.descriptor(), reinterpret_cast<char *>(into.data()),
		        into.size(), at))
			fail_system(file.name(), errno != 0 ? errno : EIO);
	};
	read(first, f.start);
	read(last, f.size - size);
	return Span{
	    recordio::record_time(reinterpret_cast<const char *>(first.data()), order),
	    recordio::record_time(reinterpret_cast<const char *>(last.data()), order)};
}

} // namespace

// Rotated files pair right only oldest first: they are put in the order
// of their first records, said when that is not the order given, and
// two files whose times overlap are refused, since no order pairs them.
void History::put_in_time_order()
{
	std::vector<std::optional<Span>> spans;
	for (std::size_t i = 0; i < files_.size(); i++)
		spans.push_back(span_of(*files_[i], orders_[i]));
	std::vector<std::size_t> order(files_.size());
	std::iota(order.begin(), order.end(), 0);
	auto first = [&](std::size_t i) {
		return spans[i] ? spans[i]->first : INT64_MIN;
	};
	std::stable_sort(order.begin(), order.end(),
	    [&](std::size_t a, std::size_t b) { return first(a) < first(b); });
	const std::optional<Span> *before = nullptr;
	std::size_t before_index = 0;
	for (std::size_t i : order) {
		if (!spans[i])
			continue;
		if (before != nullptr && spans[i]->first < (*before)->last)
			throw Failure(Outcome::file_error,
			    files_[before_index]->name() + " and " + files_[i]->name() +
			        " overlap in time (" + format_time(spans[i]->first) +
			        " to " + format_time((*before)->last) +
			        "): no order of the two pairs their records right");
		before = &spans[i];
		before_index = i;
	}
	std::vector<std::size_t> given, sorted;
	for (std::size_t i = 0; i < files_.size(); i++)
		if (spans[i])
			given.push_back(i);
	for (std::size_t i : order)
		if (spans[i])
			sorted.push_back(i);
	if (given != sorted) {
		std::string names;
		for (std::size_t i : sorted)
			names += (names.empty() ? "" : " ") + files_[i]->name();
		complain("reading " + names +
		    ", oldest first, in the order of their first records");
	}
	std::vector<std::unique_ptr<RecordFile>> files;
	std::vector<recordio::ByteOrder> orders;
	for (std::size_t i : order) {
		files.push_back(std::move(files_[i]));
		orders.push_back(orders_[i]);
	}
	files_ = std::move(files);
	orders_ = std::move(orders);
}

History::History(const std::vector<std::string> &names_given,
    bool no_layout_check, std::optional<recordio::ByteOrder> order)
{
	std::vector<std::string> names = names_given;
	if (names.empty())
		names.emplace_back(history_path);
	for (const std::string &path : names) {
		check_reader_name(path);
		auto file = open_history_file(path);
		accept_history(*file, no_layout_check);
		refuse_given_twice(*file, files_);
		orders_.push_back(order_to_read(*file, order));
		files_.push_back(std::move(file));
	}
	put_in_time_order();
	current_ = files_.size();
}

HistorySessions::HistorySessions(History &history)
    : history_(history),
      pairing_([this](const std::function<bool(const char *)> &visit) {
	      history_.look_back(visit);
      })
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
		throw Failure(e.outcome, history_.name() + ": " + e.what());
	}
	return record;
}

} // namespace loginrec
