// Every C library call the reader makes, failed in turn at every point of
// a walk.  Whatever fails, the caller sees null or nothing at all, no
// descriptor stays open, the record buffer survives failures before the
// read, and the next getutent starts again at record 0.
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fault_seam.hpp"
#include "record_test.hpp"

namespace test {
namespace {

using fault::Kind;
using fault::Routine;

struct FaultCase {
	const char *label;
	Routine routine;
	Kind kind;
	int error;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
	*os << c.label;
}

// The walk: two reads, back to the start, read to the end and past it,
// read again, close.  Touches every routine at open, at record 0,
// mid-walk, at the last record and at the end of the file.
const char *const walk = "g g s g g g g g e";

bool fails_the_read(Routine r)
{
	return r == Routine::open || r == Routine::fileno ||
	    r == Routine::status || r == Routine::read;
}

bool before_the_read(Routine r)
{
	return r == Routine::open || r == Routine::fileno ||
	    r == Routine::status;
}

class InjectedFault : public RecordFileTest,
                      public testing::WithParamInterface<FaultCase> {
protected:
	int calls_in_a_clean_walk(Routine r)
	{
		fault::count_only();
		run_walk(FaultCase{"none", r, Kind::fail, 0});
		return fault::calls(r);
	}

	// Runs the walk, checking each step against the cursor's rules.  With
	// a fault planned, stops after the failing step has been checked.
	void run_walk(const FaultCase &c)
	{
		endutent();
		use("f");
		std::istringstream steps(walk);
		std::string step;
		bool open = false;
		std::size_t next = 0;
		for (int n = 1; steps >> step; n++) {
			SCOPED_TRACE(
			    "step " + std::to_string(n) + " '" + step + "'");
			struct utmp before = last_;
			bool had_fired = fault::fired();
			struct utmp *u = step == "g" ? getutent() : nullptr;
			if (step == "s")
				setutent();
			if (step == "e")
				endutent();
			bool struck = !had_fired && fault::fired();

			if (struck && fails_the_read(c.routine)) {
				EXPECT_EQ(u, nullptr);
				EXPECT_FALSE(stream_open());
				if (before_the_read(c.routine)) {
					EXPECT_EQ(std::memcmp(&before, &last_,
					              sizeof last_),
					    0)
					    << "buffer changed";
				}
				fault::disarm();
				EXPECT_TRUE(holds(getutent(), three_records[0]))
				    << "no fresh start after the fault";
				return;
			}
			bool seek_failed = struck && c.routine == Routine::seek;
			expect_step(step, u, open, next, seek_failed);
			if (u != nullptr)
				std::memcpy(&last_, u, sizeof last_);
		}
	}

	void expect_step(const std::string &step, struct utmp *u, bool &open,
	    std::size_t &next, bool seek_failed)
	{
		if (step == "s") {
			if (open && !seek_failed)
				next = 0;
		} else if (step == "e") {
			open = false;
		} else if (!open || next < three_records.size()) {
			if (!open)
				next = 0;
			EXPECT_TRUE(holds(u, three_records.at(next)));
			open = true;
			next++;
		} else {
			EXPECT_EQ(u, nullptr);
			open = false;
		}
		EXPECT_EQ(stream_open(), open);
	}

	struct utmp last_ {};
};

TEST_P(InjectedFault, AtEveryCallOfTheWalk)
{
	const FaultCase &c = GetParam();
	write("f", three_records);
	int total = calls_in_a_clean_walk(c.routine);
	ASSERT_GT(total, 0) << fault::name(c.routine) << " is never called";

	for (int nth = 1; nth <= total; nth++) {
		SCOPED_TRACE(std::string(fault::name(c.routine)) + " call " +
		    std::to_string(nth) + " of " + std::to_string(total));
		fault::arm({c.routine, nth, c.kind, c.error});
		run_walk(c);
		EXPECT_TRUE(fault::fired());
		fault::disarm();
		endutent();
		EXPECT_FALSE(stream_open());
	}
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectedFault,
    testing::Values(
        FaultCase{"open_permission_denied", Routine::open, Kind::fail, EACCES},
        FaultCase{"open_too_many_files", Routine::open, Kind::fail, EMFILE},
        FaultCase{"open_io_error", Routine::open, Kind::fail, EIO},
        FaultCase{"fileno_bad_stream", Routine::fileno, Kind::fail, EBADF},
        FaultCase{"status_io_error", Routine::status, Kind::fail, EIO},
        FaultCase{"status_overflow", Routine::status, Kind::fail, EOVERFLOW},
        FaultCase{"read_io_error", Routine::read, Kind::fail, EIO},
        FaultCase{"read_short", Routine::read, Kind::short_read, 0},
        FaultCase{"seek_fails", Routine::seek, Kind::fail, ESPIPE},
        FaultCase{"close_io_error", Routine::close, Kind::fail, EIO}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace test
