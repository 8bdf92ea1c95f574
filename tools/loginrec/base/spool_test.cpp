// Bytes put aside and taken back last first, in a file of the tool's own
// or in memory, whatever the sizes of the pieces and however they fall
// across the blocks the file is read back in; the file within the run's
// budget of temporary space.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "base/spool.hpp"
#include "base/temporary_space.hpp"
#include "record_test.hpp"

namespace loginrec {
namespace {

class Spills : public test::RecordFileTest {
protected:
	void TearDown() override
	{
		bound_temporary_space(default_max_copy);
		test::RecordFileTest::TearDown();
	}

	static std::vector<std::unique_ptr<Spill>> both()
	{
		std::vector<std::unique_ptr<Spill>> spills;
		spills.push_back(std::make_unique<Spool>());
		spills.push_back(std::make_unique<MemorySpill>());
		return spills;
	}
};

TEST_F(Spills, GiveBackWhatWasPutLastFirst)
{
	bound_temporary_space(default_max_copy);
	// A piece larger than a block, small ones, and many across blocks.
	const std::vector<std::string> pieces = {
	    "a", std::string(200000, 'b'), "cc", std::string(70000, 'd')};
	for (const auto &spill : both()) {
		for (const std::string &p : pieces)
			spill->put(p);
		for (std::uint32_t i = 0; i < 30000; i++)
			spill->put(
			    {reinterpret_cast<const char *>(&i), sizeof i});
		spill->finish();
		for (std::uint32_t i = 30000; i-- > 0;) {
			std::uint32_t back = 0;
			ASSERT_TRUE(spill->take_back(
			    reinterpret_cast<char *>(&back), sizeof back));
			ASSERT_EQ(back, i);
		}
		for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
			std::string back(p->size(), '\0');
			ASSERT_TRUE(spill->take_back(back.data(), back.size()));
			EXPECT_EQ(back, *p);
		}
		EXPECT_TRUE(spill->empty());
		char one = 0;
		EXPECT_FALSE(spill->take_back(&one, 1));
	}
}

TEST_F(Spills, ASpoolStaysWithinTheRunsBudget)
{
	bound_temporary_space(100);
	Spool spool;
	spool.put(std::string(60, 'x'));
	EXPECT_THROW(spool.put(std::string(60, 'y')), Failure);
	// In memory, nothing is counted.
	MemorySpill memory;
	memory.put(std::string(1000, 'z'));
	EXPECT_FALSE(memory.empty());
}

} // namespace
} // namespace loginrec
