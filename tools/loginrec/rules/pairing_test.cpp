// The pairing rules, applied newest record first as sessions reads a
// history, each row held against the plain pairing of the session
// model too: the two must give the table's sessions.
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "labelled.hpp"
#include "recordio/recordio.hpp"
#include "rules/pairing.hpp"
#include "session_model.hpp"

namespace loginrec {
namespace {

using recordio::Record;

// "name@line login-logout end", with "-" for what is none.
std::string summary(const std::string &name, const std::string &line,
    std::int64_t login, std::optional<std::int64_t> logout,
    const std::optional<std::string> &end)
{
	return name + "@" + line + " " + std::to_string(login) + "-" +
	    (logout ? std::to_string(*logout) : "-") + " " + end.value_or("-");
}

// What Pairing makes of history (oldest first), newest login first,
// within a bound of most_lines lines in use; the look back reads the
// records not yet taken, and the lines in use are written down in
// memory.
std::vector<std::string> paired(const std::vector<Record> &history,
    std::size_t most_lines = most_lines_at_once)
{
	std::vector<recordio::Bytes> records;
	records.reserve(history.size());
	for (const Record &r : history)
		records.push_back(recordio::encode(r));
	std::size_t taken = records.size();
	auto at = [&](std::size_t i) {
		return reinterpret_cast<const char *>(records[i].data());
	};
	Pairing pairing({[&](const Pairing::Visit &visit) {
		                 for (std::size_t i = taken; i-- > 0;)
			                 if (!visit(at(i)))
				                 return;
	                 },
	                    [&](const Pairing::Visit &visit) {
		                    for (std::size_t i = 0; i < taken; i++)
			                    if (!visit(at(i)))
				                    return;
	                    },
	                    [] { return std::make_unique<MemorySpill>(); }},
	    most_lines);
	std::vector<std::string> sessions;
	while (taken-- > 0) {
		const char *record =
		    reinterpret_cast<const char *>(records[taken].data());
		if (auto s =
		        pairing.take_earlier(record, history[taken].time)) {
			Record r = recordio::decode(s->record.data());
			sessions.push_back(summary(r.name, r.line, s->login,
			    s->ended() ? std::optional(s->end_time)
			               : std::nullopt,
			    s->event
			        ? std::nullopt
			        : std::optional<std::string>(name_of(s->end))));
		}
	}
	return sessions;
}

// What the model makes of the same records, as the reader hands them.
std::vector<std::string> modelled(const std::vector<Record> &history)
{
	std::vector<model::HistoryRecord> records;
	for (const Record &r : history) {
		Record stored = recordio::decode(recordio::encode(r).data());
		records.push_back(
		    {stored.line, stored.name, stored.host, r.time});
	}
	const auto expected = model::expected_sessions(records, {});
	std::vector<std::string> sessions(expected.size());
	std::transform(expected.begin(), expected.end(), sessions.begin(),
	    [](const auto &s) {
		    return summary(s.name, s.line, s.login, s.logout, s.end);
	    });
	return sessions;
}

struct PairingCase : test::Labelled {
	std::vector<Record> history; // oldest first
	std::vector<std::string> newest_first;
};

class PairingRules : public testing::TestWithParam<PairingCase> {};

TEST_P(PairingRules, PairAsThePlainModelDoes)
{
	const PairingCase &c = GetParam();
	EXPECT_EQ(paired(c.history), c.newest_first);
	EXPECT_EQ(modelled(c.history), c.newest_first);
}

const PairingCase pairing_cases[] = {
    {{"login_then_logout"}, {{"tty1", "alice", "", 100}, {"tty1", "", "", 200}},
        {"alice@tty1 100-200 logout"}},
    {{"logouts_with_nothing_open_are_ignored"},
        {{"tty1", "", "", 50}, {"tty1", "alice", "", 100},
            {"tty1", "", "", 200}, {"tty1", "", "", 300}},
        {"alice@tty1 100-200 logout"}},
    {{"the_same_line_reused"},
        {{"pts/0", "frank", "", 100}, {"pts/0", "grace", "", 200},
            {"pts/0", "", "", 300}},
        {"grace@pts/0 200-300 logout", "frank@pts/0 100-200 gone"}},
    {{"a_reboot_with_three_sessions_open"},
        {{"l1", "a", "", 100}, {"l2", "b", "", 110}, {"l3", "c", "", 120},
            {"~", "reboot", "k", 200}, {"l1", "d", "", 300}},
        {"d@l1 300-- open", "reboot@~ 200-- running", "c@l3 120-200 crash",
            "b@l2 110-200 crash", "a@l1 100-200 crash"}},
    {{"a_shutdown"},
        {{"l1", "a", "", 100}, {"l2", "b", "", 110}, {"l2", "", "", 150},
            {"~", "shutdown", "k", 200}},
        {"shutdown@~ 200-- -", "b@l2 110-150 logout", "a@l1 100-200 down"}},
    {{"a_logout_after_the_reboot_ends_nothing_before_it"},
        {{"l1", "a", "", 100}, {"~", "reboot", "", 200}, {"l1", "", "", 300}},
        {"reboot@~ 200-- running", "a@l1 100-200 crash"}},
    {{"open_at_the_end"}, {{"l1", "a", "", 100}}, {"a@l1 100-- open"}},
    {{"a_logout_before_its_login"}, {{"l1", "a", "", 200}, {"l1", "", "", 100}},
        {"a@l1 200-100 logout"}},
    {{"other_system_records_are_events_that_end_nothing"},
        {{"l1", "a", "", 40}, {"~", "runlevel", "", 50}, {"l1", "", "", 150}},
        {"runlevel@~ 50-- -", "a@l1 40-150 logout"}},
    {{"the_line_ends_at_its_first_zero"},
        {{"tty1", "a", "", 100}, {std::string("tty1\0xy", 7), "", "", 200}},
        {"a@tty1 100-200 logout"}},
    {{"a_boot_ends_down_at_a_shutdown_and_crash_at_a_reboot"},
        {{"~", "reboot", "", 100}, {"~", "shutdown", "", 200},
            {"~", "reboot", "", 300}, {"~", "reboot", "", 400}},
        {"reboot@~ 400-- running", "reboot@~ 300-400 crash",
            "shutdown@~ 200-- -", "reboot@~ 100-200 down"}},
    {{"changes_of_the_clock_are_events_that_end_nothing"},
        {{"l1", "a", "", 100}, {"|", "date", "", 150}, {"{", "date", "", 90},
            {"l1", "", "", 200}},
        {"date@{ 90-- -", "date@| 150-- -", "a@l1 100-200 logout"}},
    {{"a_span_past_64_bits_has_an_end"},
        {{"l1", "a", "", INT64_MIN}, {"l1", "", "", INT64_MAX}},
        {"a@l1 -9223372036854775808-9223372036854775807 logout"}},
};

INSTANTIATE_TEST_SUITE_P(
    Rules, PairingRules, testing::ValuesIn(pairing_cases), test::by_label);

// Past the bound on lines in use, the pairing looks back through the
// records still to come and keeps only the lines an earlier login will
// need: a line whose earlier record is its logout is not one, so more
// lines than the bound may end so without the history being refused.
TEST(PairingBound, LooksBackPastTheLinesNoEarlierLoginNeeds)
{
	constexpr std::size_t bound = 64, lines = bound + bound / 2;
	std::vector<Record> history;
	for (std::size_t i = 0; i < lines; i++)
		history.push_back({std::to_string(i), "", "", 10});
	for (std::size_t i = 0; i < lines; i++)
		history.push_back({std::to_string(i), "u", "", 20});
	EXPECT_EQ(paired(history, bound).size(), lines);

	// Lines whose earlier record is a login stay in use: one more than
	// the bound is refused.
	history.clear();
	for (std::size_t i = 0; i <= bound; i++)
		history.push_back({std::to_string(i), "u", "", 10});
	for (std::size_t i = 0; i <= bound; i++)
		history.push_back({std::to_string(i), "", "", 20});
	EXPECT_THROW(paired(history, bound), Failure);
}

// Lines never reused (each logged in and out once) and no reboot: a
// look back would read to the start every time the table fills, so the lines in
// use are written down once and taken as the pairing passes; the sessions that
// span all of it still end where the rules say.
TEST(PairingBound, WritesTheLinesInUseDownWhereLookingBackWouldReadFar)
{
	constexpr std::size_t bound = 64;
	const std::size_t n = 5 * bound + 123;
	std::vector<Record> history = {{"A", "early", "", 1}};
	for (std::size_t i = 0; i < n; i++) {
		if (i == n / 2)
			history.push_back({"B", "middle", "", 5});
		if (i == n / 2 + 2 * bound + 7)
			history.push_back({"B", "", "", 6});
		history.push_back({std::to_string(i), "u", "", 10});
		history.push_back({std::to_string(i), "", "", 11});
	}
	history.push_back({"A", "", "", 20});
	std::vector<std::string> sessions = paired(history, bound);
	ASSERT_EQ(sessions.size(), n + 2);
	EXPECT_EQ(sessions.back(), "early@A 1-20 logout");
	EXPECT_NE(
	    std::find(sessions.begin(), sessions.end(), "middle@B 5-6 logout"),
	    sessions.end());
	EXPECT_EQ(
	    std::count(sessions.begin(), sessions.end(), "u@0 10-11 logout"),
	    1);
	EXPECT_EQ(std::count_if(sessions.begin(), sessions.end(),
	              [](const std::string &s) {
		              return s.ends_with(" 10-11 logout");
	              }),
	    static_cast<std::ptrdiff_t>(n));
}

} // namespace
} // namespace loginrec
