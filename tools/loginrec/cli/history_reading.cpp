#include "cli/history_reading.hpp"

#include <string>
#include <vector>

#include "text/notes.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

// Notes said however the scope that gathered them ends.
struct SaidAtTheEnd {
	Notes notes;
	SaidAtTheEnd() = default;
	SaidAtTheEnd(const SaidAtTheEnd &) = delete;
	SaidAtTheEnd &operator=(const SaidAtTheEnd &) = delete;
	~SaidAtTheEnd() { say(notes); }
};

History opened(const Reading &reading, Notes &notes, const char *a_name_is)
{
	try {
		return History(history_files(reading), notes);
	} catch (const WordGivenAsFile &e) {
		throw e.adding("; " + std::string(a_name_is) + ": --name " +
		    shell_argument(e.word));
	}
}

} // namespace

HistoryFiles history_files(const Reading &reading)
{
	HistoryFiles files;
	files.names = reading.files;
	files.layout_check = reading.layout_check;
	files.order = reading.order;
	files.limits = reading.limits;
	files.through_a_pipe = [&reading](const std::vector<std::string> &names,
	                           std::size_t index) {
		return reading.line.reading(names, index);
	};
	return files;
}

History open_history(const Reading &reading, const char *a_name_is)
{
	SaidAtTheEnd opening;
	return opened(reading, opening.notes, a_name_is);
}

} // namespace loginrec
