// Every C library call the reader makes, failed in turn at every point of
// a walk, each step checked against the cursor's model.  Whatever fails,
// the caller sees null or nothing at all, no descriptor stays open, the
// record buffer survives failures before the read, and the next getutent
// starts again at record 0.
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "cursor_model.hpp"
#include "fault_seam.hpp"
#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

using fault::Kind;
using fault::Routine;

struct FaultCase : Labelled {
	Routine routine;
	Kind kind;
	int error;
};

// The walk: two reads, back to the start, read to the end and past it,
// read again, close.  Touches every routine at open, at record 0,
// mid-walk, at the last record and at the end of the file.
const char walk[] = "ggsggggge";

std::string take_step(model::Harness &h, char step, Routine f)
{
	switch (step) {
	case 'g':
		return h.get(f);
	case 's':
		return h.rewind(f);
	default:
		return h.end(f);
	}
}

class InjectedFault : public RecordFileTest,
                      public testing::WithParamInterface<FaultCase> {
protected:
	// The step of the walk that makes each call of r, in a clean walk.
	std::vector<std::size_t> steps_calling(model::Harness &h, Routine r)
	{
		std::vector<std::size_t> steps;
		h.reset(records_bytes(three_records), std::nullopt);
		fault::count_only();
		for (std::size_t i = 0; walk[i] != '\0'; i++) {
			int before = fault::calls(r);
			EXPECT_EQ(take_step(h, walk[i], Routine::none), "");
			steps.insert(steps.end(),
			    static_cast<std::size_t>(fault::calls(r) - before),
			    i);
		}
		return steps;
	}
};

// Each step is compared with the cursor's model: null or which record,
// the open descriptors, and the buffer wherever it must be kept.
TEST_P(InjectedFault, AtEveryCallOfTheWalk)
{
	const FaultCase &c = GetParam();
	model::Harness h(dir());
	std::vector<std::size_t> calls = steps_calling(h, c.routine);
	ASSERT_FALSE(calls.empty())
	    << fault::name(c.routine) << " is never called";

	for (std::size_t nth = 0; nth < calls.size(); nth++) {
		SCOPED_TRACE(std::string(fault::name(c.routine)) + " call " +
		    std::to_string(nth + 1) + " of " +
		    std::to_string(calls.size()));
		h.reset(records_bytes(three_records), std::nullopt);
		fault::count_only();
		for (std::size_t i = 0; walk[i] != '\0'; i++) {
			SCOPED_TRACE(std::string("step ") +
			    std::to_string(i + 1) + " '" + walk[i] + "'");
			bool faulty = i == calls[nth];
			if (faulty)
				fault::fail_next(c.routine, c.kind, c.error);
			EXPECT_EQ(take_step(h, walk[i],
			              faulty ? c.routine : Routine::none),
			    "");
			if (faulty) {
				EXPECT_TRUE(fault::fired());
				EXPECT_TRUE(h.fault_expected());
				fault::disarm();
			}
		}
		EXPECT_TRUE(holds(getutent(), three_records[0]))
		    << "no fresh start after the fault";
		endutent();
		EXPECT_FALSE(stream_open());
	}
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectedFault,
    testing::Values(FaultCase{{"open_permission_denied"}, Routine::open,
                        Kind::fail, EACCES},
        FaultCase{{"open_too_many_files"}, Routine::open, Kind::fail, EMFILE},
        FaultCase{{"open_io_error"}, Routine::open, Kind::fail, EIO},
        FaultCase{{"fileno_bad_stream"}, Routine::fileno, Kind::fail, EBADF},
        FaultCase{{"status_io_error"}, Routine::status, Kind::fail, EIO},
        FaultCase{{"status_overflow"}, Routine::status, Kind::fail, EOVERFLOW},
        FaultCase{{"read_io_error"}, Routine::read, Kind::fail, EIO},
        FaultCase{{"read_short"}, Routine::read, Kind::short_read, 0},
        FaultCase{{"seek_fails"}, Routine::seek, Kind::fail, ESPIPE},
        FaultCase{{"close_io_error"}, Routine::close, Kind::fail, EIO}),
    by_label);

} // namespace
} // namespace test
