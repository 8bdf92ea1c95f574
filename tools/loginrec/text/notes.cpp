/*
 * Words the notes about the files read and prints them on the standard error. Each kind of note
 * has its own words() overload, and worded() picks the one for the kind a Note holds, so a kind
 * added to Note needs an overload here. say() passes each sentence to complain(), which escapes
 * the whole message, so file names are put in as they came.
 */
#include "text/notes.hpp"

#include <string_view>

#include "rules/plausible_time.hpp"
#include "text/messages.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

using recordio::ByteOrder;

std::string words(const OrderNote &n)
{
	// When the dates contradict the order they were read in, the opposite order is named as the
	// likely one; otherwise the order was the only one that fits.
	if (n.contradicted)
		return n.file + ": times read " + order_name(n.order) +
		    "-endian fall outside " + plausible_years +
		    "; the file looks " + order_name(opposite(n.order)) +
		    "-endian";
	return n.file + ": times read " + order_name(n.order) +
	    "-endian: they fit only that order; give --byte-order to choose";
}

std::string words(const ReorderNote &n)
{
	std::string names;
	for (const std::string &f : n.files)
		names += (names.empty() ? "" : " ") + f;
	return "reading " + names +
	    ", oldest first, in the order of their first records";
}

std::string words(const WarpNote &n)
{
	return n.file + ": " + counted(n.times, "time", "times") +
	    " its records go back in time by more than a day where no "
	    "change of the clock is recorded: files joined out of order, "
	    "most likely (as zcat wtmp.*.gz joins them); give them apart, "
	    "and they are read oldest first";
}

std::string words(const BegunBeforeNote &n)
{
	// Verb and pronoun follow the count: "1 logout ends a session" goes with "after it began", "2
	// logouts end sessions" with "after they began".
	return (n.at_least ? "at least " : "") +
	    counted(
	        n.logouts, "logout ends a session", "logouts end sessions") +
	    " that no login in the history begins (the first at " +
	    format_time(n.first) + "): the history may start after " +
	    (n.logouts == 1 ? "it" : "they") +
	    " began; give the previous rotation too";
}

std::string words(const MissingFileNote &n)
{
	// The file's name stands between noun and verb, so counted() can't supply both, and the verb
	// gets its "s" here.
	return counted(n.logouts, "logout", "logouts") + " at the start of " +
	    n.after + " end" + (n.logouts == 1 ? "s" : "") + " " +
	    (n.logouts == 1 ? "a session" : "sessions") +
	    " that no login before it begins (the first at " +
	    format_time(n.first) + "): a rotation between " + n.before +
	    " and " + n.after + " seems missing; give it too";
}

std::string words(const PaddingNote &n)
{
	return n.file + ": " + counted(n.zeros, "zero byte", "zero bytes") +
	    " after its " + n.format + " data, skipped as " + n.format +
	    " -dc skips them";
}

} // namespace

std::string worded(const Note &note)
{
	return std::visit([](const auto &n) { return words(n); }, note);
}

void say(const Notes &notes, std::string_view machine)
{
	// An empty machine name means there is none to tell apart, and the note gets no prefix.
	std::string of =
	    machine.empty() ? "" : "machine " + std::string(machine) + ": ";
	for (const Note &n : notes)
		complain(of + worded(n));
}

const char *order_name(ByteOrder order)
{
	// Native is resolved through its opposite: where the other order is little, this machine is
	// big-endian.
	bool big = order == ByteOrder::big ||
	    (order == ByteOrder::native &&
	        recordio::other_byte_order() == ByteOrder::little);
	return big ? "big" : "little";
}

ByteOrder opposite(ByteOrder order)
{
	// Comparing names rather than values lets native work too: on a little-endian machine it gives
	// big. The result is big or little, never native.
	return std::string_view(order_name(order)) == "big" ? ByteOrder::little
	                                                    : ByteOrder::big;
}

} // namespace loginrec
