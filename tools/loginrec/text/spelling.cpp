/*
 * Measures how many edits lie between two words with a table kept one row at a time, and picks the
 * nearest known word by that measure.
 */
#include "text/spelling.hpp"

#include <algorithm>

namespace loginrec {

std::size_t edit_distance(std::string_view a, std::string_view b)
{
	std::vector<std::size_t> row(b.size() + 1);
	for (std::size_t j = 0; j <= b.size(); j++)
		row[j] = j;
	for (std::size_t i = 1; i <= a.size(); i++) {
		// Holds the previous row's value one column to the left, which row[j - 1] no longer has
		// once overwritten.
		std::size_t diagonal = row[0];
		row[0] = i;
		for (std::size_t j = 1; j <= b.size(); j++) {
			std::size_t above = row[j];
			row[j] = std::min({row[j] + 1, row[j - 1] + 1,
			    diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
			diagonal = above;
		}
	}
	return row[b.size()];
}

std::optional<std::string> closest(
    std::string_view word, const std::vector<std::string> &known)
{
	constexpr std::size_t farthest = 2;
	std::optional<std::string> nearest;
	std::size_t best = farthest + 1;
	for (const std::string &k : known) {
		std::size_t d = edit_distance(word, k);
		// Being strict, this keeps the earlier of two equally near words.
		if (d < best) {
			best = d;
			nearest = k;
		}
	}
	return nearest;
}

} // namespace loginrec
