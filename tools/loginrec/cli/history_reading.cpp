/*
 * Opens the history of one machine, with its notes said under the machine's name whether opening
 * succeeds or fails. A word mistaken for a file gets advice to use --name added to its error.
 */
#include "cli/history_reading.hpp"

#include <string>
#include <vector>

#include "text/notes.hpp"
#include "text/shell_word.hpp"

namespace loginrec {

HistoryFiles history_files(const Reading &reading, const Machine &machine)
{
	HistoryFiles files;
	files.names = machine.files;
	files.read = reading.read;
	// Both arguments are captured by reference, so they must outlive the files returned.
	files.through_a_pipe = [&reading, &machine](
	                           const std::vector<std::string> &names,
	                           std::size_t index) {
		return reading.line.reading(names, index, machine.name);
	};
	return files;
}

History open_history(
    const Reading &reading, const Machine &machine, const char *a_name_is)
{
	try {
		History history(history_files(reading, machine));
		say(history.opening_notes(), machine.name);
		return history;
	} catch (const WordGivenAsFile &e) {
		throw e.adding("; " + std::string(a_name_is) + ": --name " +
		    shell_argument(e.word));
	} catch (const OpeningFailure &e) {
		say(e.notes, machine.name);
		throw Failure(e);
	}
}

} // namespace loginrec
