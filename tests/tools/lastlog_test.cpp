// loginrec lastlog as an administrator audits with it: each user's last
// login, newest of theirs whatever the file order of the history, by
// name; the accounts not seen since a time or for a span; the filters
// and forms of the other readers.
#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "json_lines.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

class Lastlog : public ToolTest {};

// Each user's last login is the latest login sessions shows for them,
// on its line and from its host; boots and logouts are nobody's.
TEST_F(Lastlog, IsEachUsersLatestLoginByName)
{
	ToolResult sessions =
	    run({"sessions", "--json", "--no-system", LOGINREC_HISTORY});
	ASSERT_EQ(sessions.status, 0) << sessions.err;
	std::map<std::string, nlohmann::json> latest;
	for (const nlohmann::json &s : json_lines(sessions.out)) {
		auto [at, added] = latest.emplace(s["name"], s);
		if (!added && s["login"] > at->second["login"])
			at->second = s;
	}
	ToolResult r = run({"lastlog", "--json", LOGINREC_HISTORY});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<nlohmann::json> rows = json_lines(r.out);
	ASSERT_EQ(rows.size(), latest.size()) << r.out;
	auto want = latest.begin();
	for (const nlohmann::json &row : rows) {
		EXPECT_EQ(row["name"], want->first);
		EXPECT_EQ(row["time"], want->second["login"]) << want->first;
		EXPECT_EQ(row["line"], want->second["line"]) << want->first;
		EXPECT_EQ(row["host"], want->second["host"]) << want->first;
		++want;
	}

	ToolResult table = run({"lastlog", "--name", "bob", LOGINREC_HISTORY});
	EXPECT_EQ(table.status, 0) << table.err;
	EXPECT_EQ(table.out,
	    "LINE      NAME      HOST              TIME\n"
	    "pts/0     bob       10.0.4.17         2026-12-21T08:15:03Z\n");
}

// --before keeps the users whose last login came before a time, or
// before a span back from now; the window and the filters choose the
// logins that count.
TEST_F(Lastlog, BeforeFindsTheAccountsNotSeenSince)
{
	const std::int64_t now = std::time(nullptr), day = 86400;
	write("wtmp",
	    {{"tty1", "old", "", now - 200 * day},
	        {"tty1", "", "", now - 200 * day + 60},
	        {"tty2", "gone", "", now - 100 * day},
	        {"tty2", "", "", now - 100 * day + 60},
	        {"tty1", "old", "", now - 95 * day},
	        {"tty1", "", "", now - 95 * day + 60},
	        {"tty3", "active", "", now - day},
	        {"tty3", "", "", now - day + 60}});
	const struct {
		std::vector<std::string> options;
		std::vector<std::string> names;
	} cases[] = {
	    {{}, {"active", "gone", "old"}},
	    {{"--before", "90d"}, {"gone", "old"}},
	    {{"--before", "96d"}, {"gone"}},
	    {{"-b", "2 weeks"}, {"gone", "old"}},
	    {{"--before",
	         std::string("@").append(std::to_string(now - 99 * day))},
	        {"gone"}},
	    {{"--before", "90d", "--not-name", "gone"}, {"old"}},
	    // A login at the instant given is not before it.
	    {{"--before",
	         std::string("@").append(std::to_string(now - 100 * day))},
	        {}},
	    {{"--before",
	         std::string("@").append(std::to_string(now - 100 * day + 1))},
	        {"gone"}},
	    // Up to 150 days ago, old's last login is the one 200 days ago.
	    {{"--until",
	         std::string("@").append(std::to_string(now - 150 * day))},
	        {"old"}},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = {"lastlog", "--json"};
		args.insert(args.end(), c.options.begin(), c.options.end());
		args.push_back("wtmp");
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		std::vector<std::string> names;
		for (const nlohmann::json &row : json_lines(r.out))
			names.push_back(row["name"]);
		EXPECT_EQ(names, c.names)
		    << (c.options.empty() ? "" : c.options[1]);
	}

	ToolResult bad = run({"lastlog", "--before", "90 parsecs", "wtmp"});
	EXPECT_EQ(bad.status, 2);
	EXPECT_NE(bad.err.find("--before: 90 parsecs"), std::string::npos)
	    << bad.err;
	EXPECT_EQ(bad.out, "");
}

} // namespace
} // namespace test
