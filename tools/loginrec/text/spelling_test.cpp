// The "did you mean" of usage errors.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "text/spelling.hpp"

namespace loginrec {
namespace {

// Swapped letters count as two edits, as in "lsit", since there is no step for a swap; against an
// empty word the distance is the other word's length. Each pair is also measured the other way
// round, which must give the same number.
TEST(EditDistance, CountsInsertionsDeletionsAndSubstitutions)
{
	const struct {
		const char *a, *b;
		std::size_t distance;
	} cases[] = {
	    {"list", "list", 0},
	    {"lis", "list", 1},
	    {"lists", "list", 1},
	    {"lost", "list", 1},
	    {"lsit", "list", 2},
	    {"", "check", 5},
	    {"kitten", "sitting", 3},
	    {"make", "", 4},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(edit_distance(c.a, c.b), c.distance)
		    << c.a << " " << c.b;
		EXPECT_EQ(edit_distance(c.b, c.a), c.distance)
		    << c.b << " " << c.a;
	}
}

// Covers both sides of the limit: "mk" is two insertions from "make" and is matched, while the
// empty word is four from "list", the shortest commands' length, and gets none.
TEST(Closest, IsTheNearestKnownWordWithinTwoEdits)
{
	const std::vector<std::string> commands = {
	    "list", "sessions", "usage", "make", "check"};
	const struct {
		const char *word;
		std::optional<std::string> meant;
	} cases[] = {
	    {"lis", "list"},
	    {"sesions", "sessions"},
	    {"chekc", "check"},
	    {"mk", "make"},
	    {"frobnicate", std::nullopt},
	    {"", std::nullopt},
	    {"mke", "make"},
	    // usage is two edits away, make one.
	    {"mage", "make"},
	    {"usag", "usage"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(closest(c.word, commands), c.meant) << c.word;
}

} // namespace
} // namespace loginrec
