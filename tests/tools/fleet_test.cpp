// A fleet read in one run, as an administrator of many machines reads
// the histories gathered one directory per machine: each machine's
// files a history of their own, every row showing its machine, and the
// totals per machine.
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_lines.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

class Fleet : public ToolTest {
protected:
	// web1 had alice on pts/0 from 1000, still on; db2's history starts
	// with a logout on pts/0 at 2000 whose login lies before it, and has
	// bob from 3000 to 3600.
	void SetUp() override
	{
		ToolTest::SetUp();
		for (const char *machine : {"logs/web1", "logs/db2"})
			std::filesystem::create_directories(path(machine));
		write("logs/web1/wtmp",
		    {{"~", "reboot", "k", 900}, {"pts/0", "alice", "", 1000}});
		write("logs/db2/wtmp",
		    {{"pts/0", "", "", 2000}, {"pts/1", "bob", "h", 3000},
		        {"pts/1", "", "", 3600}});
	}
};

// Mixed into one history, db2's logout would end web1's alice at 2000;
// apart, alice is still on and the logout is said as db2's.
TEST_F(Fleet, EachMachinesFilesAreAHistoryOfTheirOwn)
{
	ToolResult r = run({"sessions", "--machines", "--json", "--no-system",
	    "logs/web1/wtmp", "logs/db2/wtmp"});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<nlohmann::json> rows = json_lines(r.out);
	ASSERT_EQ(rows.size(), 2u) << r.out;
	EXPECT_EQ(rows[0]["machine"], "web1");
	EXPECT_EQ(rows[0]["name"], "alice");
	EXPECT_EQ(rows[0]["end"], "open");
	EXPECT_EQ(rows[1]["machine"], "db2");
	EXPECT_EQ(rows[1]["name"], "bob");
	EXPECT_EQ(rows[1]["duration"], 600);
	EXPECT_EQ(r.err,
	    "loginrec: machine db2: 1 logout ends a session that no login in "
	    "the history begins (the first at 1970-01-01T00:33:20Z): the "
	    "history may start after it began; give the previous rotation "
	    "too\n");

	ToolResult mixed = run({"sessions", "--json", "--no-system",
	    "logs/web1/wtmp", "logs/db2/wtmp"});
	EXPECT_NE(mixed.out.find("\"logout\":2000"), std::string::npos)
	    << mixed.out;
}

// The machine comes first in every row of every layout of list,
// sessions and lastlog, for --machines and --machine alike.
TEST_F(Fleet, EveryRowShowsItsMachineFirst)
{
	const struct {
		std::vector<std::string> args;
		const char *first_lines;
	} cases[] = {
	    {{"list", "--machines", "logs/web1/wtmp"},
	        "MACHINE  LINE      NAME      HOST              TIME\n"
	        "web1     ~         reboot    k                 "
	        "1970-01-01T00:15:00Z\n"},
	    {{"list", "--machines", "--json", "logs/web1/wtmp"},
	        "{\"machine\":\"web1\",\"line\":\"~\",\"name\":\"reboot\","
	        "\"host\":\"k\",\"time\":900}\n"},
	    {{"list", "--machines", "--csv", "logs/web1/wtmp"},
	        "machine,line,name,host,time\nweb1,~,reboot,k,900\n"},
	    {{"sessions", "--machine", "big box", "--no-system",
	         "logs/db2/wtmp"},
	        "MACHINE  NAME      LINE      HOST              LOGIN       "
	        "          LOGOUT                DURATION\n"
	        "big box  bob       pts/1     h                 "
	        "1970-01-01T00:50:00Z  1970-01-01T01:00:00Z  00:10\n"},
	    {{"sessions", "--machines", "--csv", "--no-system",
	         "logs/db2/wtmp"},
	        "machine,name,line,host,login,logout,end,duration\n"
	        "db2,bob,pts/1,h,3000,3600,logout,600\n"},
	    {{"lastlog", "--machines", "--json", "logs/db2/wtmp",
	         "logs/web1/wtmp"},
	        "{\"machine\":\"db2\",\"line\":\"pts/1\",\"name\":\"bob\","
	        "\"host\":\"h\",\"time\":3000}\n"
	        "{\"machine\":\"web1\",\"line\":\"pts/0\",\"name\":\"alice\","
	        "\"host\":\"\",\"time\":1000}\n"},
	    // A name is escaped as every field is, and widens its column.
	    {{"list", "--machine", "a\\x09very-long-name", "--no-header",
	         "logs/web1/wtmp"},
	        "a\\x09very-long-name  ~         reboot    k                 "
	        "1970-01-01T00:15:00Z\n"},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.out.substr(0, std::string(c.first_lines).size()),
		    c.first_lines)
		    << c.args[0] << " " << c.args[2];
	}
}

// usage sums each machine's sessions, or every machine's together
// without a machine in the key; --machine-pattern reads only the
// machines it picks.
TEST_F(Fleet, UsageSumsPerMachineOrOverTheFleet)
{
	const std::vector<std::string> files = {
	    "logs/web1/wtmp", "logs/db2/wtmp", "logs/db3/wtmp"};
	std::filesystem::create_directories(path("logs/db3"));
	write("logs/db3/wtmp",
	    {{"pts/1", "bob", "h", 5000}, {"pts/1", "", "", 5060}});
	const struct {
		std::vector<std::string> options;
		const char *csv;
	} cases[] = {
	    {{"--by", "machine"},
	        "key,seconds,sessions\nweb1,5000,1\ndb2,600,1\n"
	        "db3,60,1\n"},
	    {{"--by", "machine,user"},
	        "machine,user,seconds,sessions\nweb1,alice,5000,1\n"
	        "db2,bob,600,1\ndb3,bob,60,1\n"},
	    {{"--by", "user"},
	        "key,seconds,sessions\nalice,5000,1\nbob,660,2\n"},
	    {{"--by", "user,machine", "--name", "bob"},
	        "user,machine,seconds,sessions\nbob,db2,600,1\nbob,db3,60,1\n"},
	    {{"--by", "machine", "--machine-pattern", "db*"},
	        "key,seconds,sessions\ndb2,600,1\ndb3,60,1\n"},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = {
		    "usage", "--csv", "--machines", "--until", "@6000"};
		args.insert(args.end(), c.options.begin(), c.options.end());
		args.insert(args.end(), files.begin(), files.end());
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.out, c.csv) << c.options[1];
	}

	// The machines left out are not read: an unreadable file of db2's
	// stops nobody.
	write_bytes("logs/db2/wtmp", "ragged");
	ToolResult picked =
	    run({"usage", "--machines", "--machine-pattern", "web*", "--csv",
	        "--until", "@6000", "logs/web1/wtmp", "logs/db2/wtmp"});
	EXPECT_EQ(picked.status, 0) << picked.err;
	EXPECT_EQ(picked.out, "key,seconds,sessions\nalice,5000,1\n");
}

} // namespace
} // namespace test
