// Every history of the cursor up to a bound, checked step by step against
// the model: all sequences over a small alphabet of reader calls, names
// and file events, from each of a few starting files; then the same with
// one injected C library failure placed at each step.
//
// Histories are tried shortest first, so the first one that fails is a
// shortest failing history; it is printed in readable form.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cursor_model.hpp"
#include "fault_seam.hpp"
#include "labelled.hpp"
#include "record_test.hpp"

namespace test {
namespace {

using fault::Routine;
using model::Name;

// One step of a history. run performs it on the reader and on the model alike and returns "" when
// the two agree, else what differs. The Routine is the failure armed for that step; the file
// events ignore it, as they make no reader call.
struct Op {
	const char *label;
	std::function<std::string(model::Harness &, Routine)> run;
};

// A history stores positions in this vector, and each_sequence counts in the base of its size, so
// each new entry multiplies the work: with 14 entries there are 2744 histories of length 3, with
// 15 there would be 3375.
const std::vector<Op> &alphabet()
{
	static const std::vector<Op> ops = {
	    {"getutent", [](auto &h, Routine f) { return h.get(f); }},
	    {"setutent", [](auto &h, Routine f) { return h.rewind(f); }},
	    {"endutent", [](auto &h, Routine f) { return h.end(f); }},
	    {"utmpname(a)",
	        [](auto &h, Routine f) { return h.choose(Name::a, f); }},
	    {"utmpname(b)",
	        [](auto &h, Routine f) { return h.choose(Name::b, f); }},
	    {"utmpname(missing)",
	        [](auto &h, Routine f) { return h.choose(Name::missing, f); }},
	    {"utmpname(1024 characters)",
	        [](auto &h, Routine f) { return h.choose(Name::too_long, f); }},
	    {"utmpname(ending in x)",
	        [](auto &h, Routine f) {
		        return h.choose(Name::ends_in_x, f);
	        }},
	    {"utmpname(\"\")",
	        [](auto &h, Routine f) { return h.choose(Name::empty, f); }},
	    {"append a record to a",
	        [](auto &h, Routine) {
		        return h.append('a', records_bytes({three_records[2]}));
	        }},
	    {"append 13 bytes to a",
	        [](auto &h, Routine) {
		        // 13 bytes are no whole number of 40-byte records, and up to 39 such appends to a
		        // whole file leave it ragged.
		        return h.append('a', std::string(13, 'p'));
	        }},
	    {"truncate a to zero",
	        [](auto &h, Routine) { return h.truncate('a'); }},
	    {"rename a two-record file over a",
	        [](auto &h, Routine) {
		        // The rename gives the name a new file, so a stream already open on the old one
		        // keeps reading the old records until it is closed.
		        return h.replace('a',
		            records_bytes(
		                {three_records[1], three_records[0]}));
	        }},
	    {"delete a", [](auto &h, Routine) { return h.remove('a'); }},
	};
	return ops;
}

struct Start : Labelled {
	int records; // of three_records; -1: no file
	const char *tail;
	std::optional<std::string> a() const
	{
		// No value means that a does not exist, which differs from an empty string, a file of size
		// 0. The ragged start has 2 * 40 + 7 = 87 bytes.
		if (records < 0)
			return std::nullopt;
		return records_bytes({three_records.begin(),
		           three_records.begin() + records}) +
		    tail;
	}
};

// A variable that is set overrides the fallback. Since the loops start at length 1, a bound of 0
// runs no history at all.
int bound_from(const char *variable, int fallback)
{
	const char *v = std::getenv(variable);
	return v != nullptr ? static_cast<int>(std::strtol(v, nullptr, 10))
	                    : fallback;
}

class Exhaustive : public RecordFileTest,
                   public testing::WithParamInterface<Start> {
protected:
	// Runs one history; on a difference describes it, else returns "".
	// With calls given, records which routines each step called.
	std::string run(model::Harness &h, const std::vector<int> &ops,
	    int fault_step = -1, Routine fault = Routine::none,
	    std::vector<std::vector<int>> *calls = nullptr)
	{
		h.reset(GetParam().a(),
		    records_bytes({three_records[1], three_records[2]}));
		// Comes after the reset, whose endutent and utmpname may call wrapped routines themselves;
		// those calls must not count towards the first step.
		fault::count_only();
		for (std::size_t i = 0; i < ops.size(); i++) {
			// The seam's counters run on through the whole history, so a step's own calls are the
			// difference between after and before.
			std::vector<int> before = call_counts();
			bool faulty = static_cast<int>(i) == fault_step;
			// fail_next aims at the next call of the routine from here on, so the step's first
			// such call is the one that fails.
			if (faulty)
				fault::fail_next(fault);
			steps_++;
			std::string difference = alphabet()[ops[i]].run(
			    h, faulty ? fault : Routine::none);
			// Checked both ways: a fault that struck where the model foresaw no call, and one that
			// never struck where it did. A difference the step itself reported takes precedence.
			// Disarming keeps a fault that did not strike from hitting a later step.
			if (faulty) {
				if (difference.empty() &&
				    fault::fired() != h.fault_expected())
					difference = fault::fired()
					    ? "the reader made a call the "
					      "model did not expect"
					    : "the reader did not make the "
					      "expected call";
				fault::disarm();
			}
			if (!difference.empty())
				return describe(ops, i, fault_step, fault) +
				    difference;
			if (calls != nullptr) {
				std::vector<int> after = call_counts();
				for (std::size_t r = 0; r < after.size(); r++)
					after[r] -= before[r];
				calls->push_back(after);
			}
		}
		return "";
	}

	// The index is the Routine's numeric value, with a slot for none as well, so that
	// calls[step][routine] can be looked up directly.
	static std::vector<int> call_counts()
	{
		std::vector<int> counts;
		counts.reserve(static_cast<std::size_t>(fault::Routine::count));
		for (int r = 0; r < static_cast<int>(fault::Routine::count);
		     r++)
			counts.push_back(
			    fault::calls(static_cast<fault::Routine>(r)));
		return counts;
	}

	std::string describe(const std::vector<int> &ops, std::size_t failed_at,
	    int fault_step, Routine fault) const
	{
		std::string out =
		    std::string("from ") + GetParam().label + ":\n";
		// Stops at the failing step, since later ones never ran. The text ends in an arrow to
		// which run appends the difference.
		for (std::size_t i = 0; i <= failed_at; i++) {
			out += "  " + std::to_string(i + 1) + ". " +
			    alphabet()[ops[i]].label;
			if (static_cast<int>(i) == fault_step)
				out += std::string("  [") + fault::name(fault) +
				    " fails]";
			out += "\n";
		}
		return out + "  -> ";
	}

	// Calls visit with every sequence of exactly len operations.
	static bool each_sequence(
	    int len, const std::function<bool(const std::vector<int> &)> &visit)
	{
		// The sequence is a number with len digits in base n, the last digit turning fastest: with
		// n = 14 and len = 2 it goes {0,0} to {0,13}, then {1,0}.
		std::vector<int> ops(static_cast<std::size_t>(len), 0);
		int n = static_cast<int>(alphabet().size());
		while (true) {
			if (!visit(ops))
				return false;
			int i = len - 1;
			// Adds one with carry. From {0,13} the last digit reaches 14 and becomes 0, then the
			// first becomes 1. From {13,13} both wrap and i ends at -1: every sequence has been
			// visited.
			while (
			    i >= 0 && ++ops[static_cast<std::size_t>(i)] == n)
				ops[static_cast<std::size_t>(i--)] = 0;
			if (i < 0)
				return true;
		}
	}

	// Summed over all runs of one test; GoogleTest builds a new fixture for each test, so it
	// starts at 0.
	long steps_ = 0;
};

TEST_P(Exhaustive, EveryHistoryMatchesTheModel)
{
	int bound = bound_from(
	    "LOGINREC_EXHAUSTIVE_BOUND", LOGINREC_EXHAUSTIVE_DEFAULT_BOUND);
	// One harness serves all histories, so the buffer's address and last known contents are
	// checked across resets too.
	model::Harness h(dir());
	auto began = std::chrono::steady_clock::now();
	long histories = 0;
	std::string failure;
	// The result of each_sequence can be ignored because failure carries it: the visitor stops the
	// sequences of this length, and the loop condition stops the longer ones.
	for (int len = 1; len <= bound && failure.empty(); len++)
		each_sequence(len, [&](const std::vector<int> &ops) {
			histories++;
			failure = run(h, ops);
			return failure.empty();
		});
	EXPECT_EQ(failure, "");
	auto seconds = std::chrono::duration<double>(
	    std::chrono::steady_clock::now() - began)
	                   .count();
	std::printf(
	    "%s: %ld histories of up to %d operations, %ld steps, %.1f s\n",
	    GetParam().label, histories, bound, steps_, seconds);
	RecordProperty("histories", static_cast<int>(histories));
}

TEST_P(Exhaustive, EveryHistoryWithOneFailureMatchesTheModel)
{
	int bound = bound_from("LOGINREC_EXHAUSTIVE_FAULT_BOUND",
	    LOGINREC_EXHAUSTIVE_DEFAULT_FAULT_BOUND);
	model::Harness h(dir());
	auto began = std::chrono::steady_clock::now();
	long histories = 0;
	std::string failure;
	const Routine faults[] = {Routine::open, Routine::fileno,
	    Routine::status, Routine::read, Routine::seek, Routine::close};
	for (int len = 1; len <= bound && failure.empty(); len++)
		each_sequence(len, [&](const std::vector<int> &ops) {
			std::vector<std::vector<int>> calls;
			// The run without a fault comes first. It fills calls, and a history that already
			// differs is reported without blaming a fault.
			if (!(failure = run(h, ops, -1, Routine::none, &calls))
			         .empty())
				return false;
			// A failure placed where the step makes no such call
			// gives the history just run, so only real calls are
			// failed.
			for (int at = 0; at < len; at++)
				for (Routine f : faults) {
					if (calls[static_cast<std::size_t>(at)]
					         [static_cast<std::size_t>(
					             f)] == 0)
						continue;
					// Counts only the runs with a failure; steps_ also includes those of the clean
					// runs.
					histories++;
					failure = run(h, ops, at, f);
					if (!failure.empty())
						return false;
				}
			return true;
		});
	EXPECT_EQ(failure, "");
	auto seconds = std::chrono::duration<double>(
	    std::chrono::steady_clock::now() - began)
	                   .count();
	std::printf("%s: %ld histories of up to %d operations with one "
	            "failure, %ld steps, %.1f s\n",
	    GetParam().label, histories, bound, steps_, seconds);
}

INSTANTIATE_TEST_SUITE_P(Starts, Exhaustive,
    testing::Values(Start{{"missing"}, -1, ""}, Start{{"empty"}, 0, ""},
        Start{{"one_record"}, 1, ""}, Start{{"three_records"}, 3, ""},
        Start{{"ragged"}, 2, "ragged!"}),
    by_label);

} // namespace
} // namespace test
