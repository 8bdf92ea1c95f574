#include "history.hpp"

#include "byte_order.hpp"
#include "messages.hpp"
#include "reader_rules.hpp"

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
	if (facts.kind != FileKind::regular)
		throw Failure(Outcome::file_error,
		    path + ": " + describe(facts.kind) +
		        "; a history is read from its end, so save the stream "
		        "to a regular file first");
	if (auto why = reader_refusal(file))
		throw Failure(Outcome::file_error, path + ": " + *why);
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

} // namespace

History::History(const std::vector<std::string> &names_given,
    bool no_layout_check, std::optional<recordio::ByteOrder> order)
{
	std::vector<std::string> names = names_given;
	if (names.empty())
		names.emplace_back(history_path);
	for (const std::string &path : names) {
		check_reader_name(path);
		auto file = std::make_unique<RecordFile>(path);
		accept_history(*file, no_layout_check);
		refuse_given_twice(*file, files_);
		orders_.push_back(order_to_read(*file, order));
		files_.push_back(std::move(file));
	}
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
