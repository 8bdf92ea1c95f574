// Lines as the tables find them: their numbers keep the bytes of a short
// line in the high bits, which the places must not depend on.
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "rules/line_table.hpp"
#include "rules/session.hpp"

namespace loginrec {
namespace {

// Short lines, as most systems name theirs ("0" to "4095"), spread over
// the low twelve bits of the hash as a random choice would (some 2600
// places of 4096): a hash that kept only the low bits of the number, as
// a 32-bit std::hash does, would give them all one place, and every
// table a walk the length of its lines.
TEST(LineHash, ShortLinesSpreadOverTheLowBits)
{
	std::set<std::size_t> places;
	for (int i = 0; i < 4096; i++)
		places.insert(LineHash{}(line_key(std::to_string(i))) & 0xfff);
	EXPECT_GT(places.size(), 2000u);
}

TEST(LineTable, FindsWhatWasAddedUntilCleared)
{
	LineTable<int> table;
	for (int i = 0; i < 1000; i++)
		table.add(line_key("pts/" + std::to_string(i)), i);
	ASSERT_EQ(table.size(), 1000u);
	for (int i = 0; i < 1000; i++) {
		const int *found =
		    table.find(line_key("pts/" + std::to_string(i)));
		ASSERT_NE(found, nullptr) << i;
		EXPECT_EQ(*found, i);
	}
	EXPECT_EQ(table.find(line_key("pts/1000")), nullptr);
	table.clear();
	EXPECT_EQ(table.size(), 0u);
	EXPECT_EQ(table.find(line_key("pts/1")), nullptr);
}

} // namespace
} // namespace loginrec
