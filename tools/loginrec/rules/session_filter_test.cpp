// Which sessions the sessions command shows: the field filters, the
// window at its boundaries, --present, and the system's rows.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "labelled.hpp"
#include "recordio/recordio.hpp"
#include "rules/host_pattern.hpp"
#include "rules/session_filter.hpp"

namespace loginrec {
namespace {

// Encodes a real record, so that the field filters read raw bytes here as they do in use, and
// takes login from the record's own time, so that the two cannot disagree.
Session session_of(const recordio::Record &r, std::int64_t end_time, End end,
    bool event = false, bool system = false)
{
	Session s;
	s.record = recordio::encode(r);
	s.login = r.time;
	// The 0 that day gives for what is open, running or an event is not read by shown_by, which
	// takes INT64_MAX for a span still going on and judges an event by its login alone.
	s.end_time = end_time;
	s.end = end;
	s.event = event;
	s.system = system;
	return s;
}

// A day: alice on tty1 from 100 to 300, bob on pts/0 from 150 to 200, a
// boot from 50 still running, an open session from 400, a shutdown at 40.
const std::vector<Session> day = {
    session_of({"l1", "open", "", 400}, 0, End::open),
    session_of({"pts/0", "bob", "h", 150}, 200, End::logout),
    session_of({"tty1", "alice", "", 100}, 300, End::logout),
    session_of({"~", "reboot", "", 50}, 0, End::running, false, true),
    session_of({"~", "shutdown", "", 40}, 0, End::open, true, true),
};

// Filled in by position: the base's label in braces of its own, then these members in order.
// Within fields the lists run lines, names, hosts, then the three negated ones, so the place of a
// brace decides which filter a case tests.
struct FilterCase : test::Labelled {
	SessionFilter filter;
	FieldFilter fields;
	Window window;
	std::vector<std::string> shown; // names, in the day's order
};

class SessionsShown : public testing::TestWithParam<FilterCase> {};

TEST_P(SessionsShown, AreThoseTheFiltersHold)
{
	const FilterCase &c = GetParam();
	std::vector<std::string> names;
	// Each session is judged by itself and day is not sorted here, so the comparison checks the
	// order as well as the choice.
	for (const Session &s : day)
		if (shown_by(s, c.filter, c.fields, c.window))
			names.push_back(recordio::decode(s.record.data()).name);
	EXPECT_EQ(names, c.shown);
}

using Rows = SessionFilter::SystemRows;

// The result is dereferenced unchecked, so the pattern must be one that read accepts.
HostPattern host(const char *pattern)
{
	std::string problem;
	return *HostPattern::read(pattern, problem);
}

// The window and the present time treat an end differently. Bob's span is 150 to 200: a since of
// 200 still shows him, as overlaps asks for end >= since, and 201 does not; present at 199 shows
// him, but at 200 he has left. Of the hosts only his, "h", is not empty, so "?" picks him alone
// and "*?" negated drops him alone.
const FilterCase filter_cases[] = {
    {{"none"}, {}, {}, {}, {"open", "bob", "alice", "reboot", "shutdown"}},
    {{"name"}, {}, {{}, {"alice"}, {}}, {}, {"alice"}},
    {{"line"}, {}, {{"pts/0"}, {}, {}}, {}, {"bob"}},
    {{"any_of_two_names"}, {}, {{}, {"alice", "bob"}, {}}, {},
        {"bob", "alice"}},
    {{"since_the_logout_itself"}, {}, {}, {200, {}},
        {"open", "bob", "alice", "reboot"}},
    {{"since_just_after_a_logout"}, {}, {}, {201, {}},
        {"open", "alice", "reboot"}},
    {{"until_the_login_itself"}, {}, {}, {{}, 150},
        {"bob", "alice", "reboot", "shutdown"}},
    {{"until_just_before_a_login"}, {}, {}, {{}, 149},
        {"alice", "reboot", "shutdown"}},
    {{"an_open_session_lasts_for_ever"}, {}, {}, {9000000000, {}},
        {"open", "reboot"}},
    {{"an_event_is_an_instant_in_the_window"}, {}, {}, {40, 40}, {"shutdown"}},
    {{"an_event_outside_the_window"}, {}, {}, {41, 60}, {"reboot"}},
    {{"present_at_the_login"}, {150}, {}, {}, {"bob", "alice", "reboot"}},
    {{"present_just_before_the_logout"}, {199}, {}, {},
        {"bob", "alice", "reboot"}},
    {{"not_present_at_the_logout"}, {200}, {}, {}, {"alice", "reboot"}},
    {{"not_present_before_the_login"}, {49}, {}, {}, {}},
    {{"present_open_and_running_never_an_event"}, {5000000000}, {}, {},
        {"open", "reboot"}},
    {{"no_system_rows"}, {{}, Rows::left_out}, {}, {},
        {"open", "bob", "alice"}},
    {{"system_rows_alone"}, {{}, Rows::alone}, {}, {}, {"reboot", "shutdown"}},
    {{"filters_combine"}, {250}, {{}, {"alice"}, {}}, {}, {"alice"}},
    {{"ended_by_a_logout"}, {{}, Rows::shown, {{End::logout}}}, {}, {},
        {"bob", "alice"}},
    // Neither the running boot nor the event, which has no end.
    {{"open_alone"}, {{}, Rows::shown, {{End::open}}}, {}, {}, {"open"}},
    {{"running_or_a_logout"}, {{}, Rows::shown, {{End::running, End::logout}}},
        {}, {}, {"bob", "alice", "reboot"}},
    {{"all_but_a_name"}, {}, {{}, {}, {}, {}, {"alice", "open"}}, {},
        {"bob", "reboot", "shutdown"}},
    {{"all_but_a_line"}, {}, {{}, {}, {}, {"~"}}, {}, {"open", "bob", "alice"}},
    {{"hosts_a_glob_matches"}, {}, {{}, {}, {host("?")}}, {}, {"bob"}},
    {{"all_but_hosts_a_glob_matches"}, {}, {{}, {}, {}, {}, {}, {host("*?")}},
        {}, {"open", "alice", "reboot", "shutdown"}},
    {{"a_name_but_not_on_a_line"}, {}, {{}, {"bob", "alice"}, {}, {"tty1"}}, {},
        {"bob"}},
};

// Makes each case a test of its own; googletest needs the names by_label returns to be distinct
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Filters, SessionsShown, testing::ValuesIn(filter_cases), test::by_label);

} // namespace
} // namespace loginrec
