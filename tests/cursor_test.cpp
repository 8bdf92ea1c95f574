// The cursor's walk and its state table: getutent, setutent and endutent
// in every state, and what a null leaves behind.
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <vector>

#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

class Walk : public RecordFileTest {};

TEST_F(Walk, ReturnsEveryRecordInOrderInOneBuffer)
{
	write("f", three_records);
	use("f");

	struct utmp *first = getutent();
	ASSERT_TRUE(holds(first, three_records[0]));
	EXPECT_TRUE(stream_open());
	for (std::size_t i = 1; i < three_records.size(); i++) {
		struct utmp *u = getutent();
		EXPECT_EQ(u, first);
		EXPECT_TRUE(holds(u, three_records[i]));
	}
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
	struct utmp *again = getutent();
	EXPECT_EQ(again, first);
	EXPECT_TRUE(holds(again, three_records[0]));
}

TEST_F(Walk, OpenDescriptorIsCloseOnExec)
{
	std::string p = write("f", three_records);
	use("f");
	ASSERT_NE(getutent(), nullptr);

	int fd = descriptor_on(p);
	ASSERT_GE(fd, 0);
	int flags = fcntl(fd, F_GETFD);
	ASSERT_NE(flags, -1);
	EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST_F(Walk, MissingFileIsRetriedOnTheNextCall)
{
	use("later");
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
	write("later", three_records);
	EXPECT_TRUE(holds(getutent(), three_records[0]));
}

// A script of calls on the three-record file and what each must show:
//   gN  getutent returns record N and a stream is open
//   g-  getutent returns null and no stream is open
//   s   setutent; whether a stream is open does not change
//   e   endutent; no stream is open afterwards
struct Script : Labelled {
	const char *steps;
};

class StateTable : public RecordFileTest,
                   public testing::WithParamInterface<Script> {};

TEST_P(StateTable, FollowsTheScript)
{
	write("f", three_records);
	use("f");

	std::istringstream steps(GetParam().steps);
	std::string step;
	int n = 0;
	while (steps >> step) {
		SCOPED_TRACE("step " + std::to_string(++n) + " '" + step + "'");
		bool was_open = stream_open();
		if (step == "s") {
			setutent();
			EXPECT_EQ(stream_open(), was_open);
		} else if (step == "e") {
			endutent();
			EXPECT_FALSE(stream_open());
		} else if (step == "g-") {
			EXPECT_EQ(getutent(), nullptr);
			EXPECT_FALSE(stream_open());
		} else {
			ASSERT_EQ(step[0], 'g');
			std::size_t index = std::stoul(step.substr(1));
			EXPECT_TRUE(holds(getutent(), three_records.at(index)));
			EXPECT_TRUE(stream_open());
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Cursor, StateTable,
    testing::Values(Script{{"setutent_while_closed"}, "s s g0 g1"},
        Script{{"endutent_while_closed"}, "e e g0"},
        Script{{"setutent_after_two_reads"}, "g0 g1 s g0 g1 g2 g-"},
        Script{{"setutent_at_the_end"}, "g0 g1 g2 s g0"},
        Script{{"endutent_mid_walk"}, "g0 g1 e g0 g1"},
        Script{{"endutent_twice_mid_walk"}, "g0 e e g0"},
        Script{{"setutent_after_null"}, "g0 g1 g2 g- s g0"},
        Script{{"endutent_after_null"}, "g0 g1 g2 g- e e g0"},
        Script{{"walks_again_after_null"}, "g0 g1 g2 g- g0 g1 g2 g-"}),
    by_label);

class ChangingFile : public RecordFileTest {};

TEST_F(ChangingFile, PartialRecordAppendedAfterOpenEndsTheWalk)
{
	write("f", {three_records[0], three_records[1]});
	use("f");
	ASSERT_TRUE(holds(getutent(), three_records[0]));

	append_bytes("f", std::string(20, 'p'));
	EXPECT_TRUE(holds(getutent(), three_records[1]));
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
	// Reopened, the file is checked again and refused.
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
}

TEST_F(ChangingFile, WholeRecordAppendedAfterOpenIsRead)
{
	write("f", {three_records[0]});
	use("f");
	ASSERT_TRUE(holds(getutent(), three_records[0]));

	append_bytes("f", records_bytes({three_records[1]}));
	EXPECT_TRUE(holds(getutent(), three_records[1]));
	EXPECT_EQ(getutent(), nullptr);
}

TEST_F(ChangingFile, SetutentDoesNotCheckTheSizeAgain)
{
	write("f", {three_records[0], three_records[1]});
	use("f");
	ASSERT_TRUE(holds(getutent(), three_records[0]));
	ASSERT_TRUE(holds(getutent(), three_records[1]));

	append_bytes("f", std::string(20, 'p'));
	setutent();
	EXPECT_TRUE(holds(getutent(), three_records[0]));
	EXPECT_TRUE(holds(getutent(), three_records[1]));
	EXPECT_EQ(getutent(), nullptr);
}

// Failures before the read must not disturb the record a caller holds.
struct EarlyFailure : Labelled {
	const char *file; // written into the directory unless null
	std::string bytes;
};

class BufferKept : public RecordFileTest,
                   public testing::WithParamInterface<EarlyFailure> {};

TEST_P(BufferKept, WhenTheFailureComesBeforeTheRead)
{
	const EarlyFailure &c = GetParam();
	write("good", three_records);
	use("good");
	struct utmp *held = getutent();
	ASSERT_TRUE(holds(held, three_records[0]));

	if (c.file != nullptr)
		write_bytes(c.file, c.bytes);
	use(c.file != nullptr ? c.file : "missing");
	EXPECT_EQ(getutent(), nullptr);
	EXPECT_FALSE(stream_open());
	EXPECT_TRUE(holds(held, three_records[0]));
}

INSTANTIATE_TEST_SUITE_P(Failures, BufferKept,
    testing::Values(EarlyFailure{{"missing_file"}, nullptr, ""},
        EarlyFailure{{"ragged_size"}, "ragged", std::string(41, 'r')},
        EarlyFailure{{"one_byte"}, "tiny", std::string(1, 'r')}),
    by_label);

} // namespace
} // namespace test
