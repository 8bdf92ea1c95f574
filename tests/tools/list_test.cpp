// loginrec list on its own terms: the fixed columns, the filters, JSON
// that a JSON library reads back, and diagnostics that echo hostile
// bytes only escaped.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fields.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

class List : public ToolTest {};

std::vector<nlohmann::json> json_lines(const std::string &out)
{
	std::vector<nlohmann::json> lines;
	std::istringstream in(out);
	for (std::string line; std::getline(in, line);)
		lines.push_back(nlohmann::json::parse(line));
	return lines;
}

TEST_F(List, ColumnsHaveTheFieldsWidthsAndLongerCellsPushTheRowRight)
{
	write("f",
	    {{"tty1", "al", "h", 0}, {"ttyABCDE", "maintain", "", 0},
	        {"\x1b", "x\\", "0123456789abcdef", 0}});
	ToolResult r = run({"list", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out,
	    "LINE      NAME      HOST              TIME\n"
	    "tty1      al        h                 1970-01-01T00:00:00Z\n"
	    "ttyABCDE  maintain                    1970-01-01T00:00:00Z\n"
	    "\\x1b      x\\x5c     0123456789abcdef  1970-01-01T00:00:00Z\n");

	write("wide", {{"\x01\x02\x03", "n", "", 0}});
	r = run({"list", "wide"});
	EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
	    "\\x01\\x02\\x03  n         "
	    "                  1970-01-01T00:00:00Z\n");
}

TEST_F(List, EveryJsonLineParsesBackToTheEscapedFields)
{
	const Record hostile = {"\"\x1b\\", "\x9b\xff", "a\"b\x7f", -5};
	write("f", {hostile, three_records[0], {}});
	ToolResult r = run({"list", "--json", "f"});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<nlohmann::json> lines = json_lines(r.out);
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0]["line"], loginrec::escape(hostile.line));
	EXPECT_EQ(lines[0]["name"], loginrec::escape(hostile.name));
	EXPECT_EQ(lines[0]["host"], loginrec::escape(hostile.host));
	EXPECT_EQ(lines[0]["time"], -5);
	EXPECT_EQ(lines[1]["name"], "alice");
	EXPECT_EQ(lines[2]["name"], "");
}

struct FilterCase {
	const char *label;
	std::vector<std::string> filters;
	std::vector<std::string> names; // listed, in file order
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
	*os << c.label;
}

class ListFilter : public List,
                   public testing::WithParamInterface<FilterCase> {};

// 2026-12-22T08:00:00Z is 1797926400.
TEST_P(ListFilter, ShowsExactlyTheMatchingRecordsInTableAndJson)
{
	write("f",
	    {{"tty1", "root", "", 1797926399},
	        {"pts/0", "bob", "h", 1797926400},
	        {"pts/1", "root", "h", 1797930000},
	        {"pts/\x1b", "ann", "", 1797940000},
	        {"pts/2", "", "", 1797926400}});
	const FilterCase &c = GetParam();
	std::vector<std::string> args = {"list", "--json"};
	args.insert(args.end(), c.filters.begin(), c.filters.end());
	args.push_back("f");
	ToolResult r = run(args);
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<nlohmann::json> lines = json_lines(r.out);
	std::vector<std::string> names(lines.size());
	std::transform(lines.begin(), lines.end(), names.begin(),
	    [](const nlohmann::json &j) { return j["name"]; });
	EXPECT_EQ(names, c.names);

	args.erase(args.begin() + 1);
	args.insert(args.begin() + 1, "--all");
	ToolResult table = run(args);
	EXPECT_EQ(table.status, 0) << table.err;
	EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'),
	    static_cast<long>(c.names.size()) + 1)
	    << table.out;
}

INSTANTIATE_TEST_SUITE_P(Filters, ListFilter,
    testing::Values(FilterCase{"none", {}, {"root", "bob", "root", "ann", ""}},
        FilterCase{"name", {"--name", "root"}, {"root", "root"}},
        FilterCase{"empty_name", {"--name", ""}, {""}},
        FilterCase{"name_is_exact", {"--name", "roo"}, {}},
        FilterCase{"line_escaped", {"--line", "pts/\\x1B"}, {"ann"}},
        FilterCase{"since_iso", {"--since", "2026-12-22T08:00:00Z"},
            {"bob", "root", "ann", ""}},
        FilterCase{
            "until_seconds", {"--until", "1797926400"}, {"root", "bob", ""}},
        FilterCase{"window",
            {"--since", "1797926400", "--until", "2026-12-22T09:00:00Z"},
            {"bob", "root", ""}},
        FilterCase{
            "combined", {"--name", "root", "--since", "1797926400"}, {"root"}},
        FilterCase{"empty_window", {"--since", "1797940001"}, {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(List, FiltersReadTimesInTheChosenByteOrder)
{
	auto other = recordio::other_byte_order();
	write_bytes(
	    "f", records_bytes({{"tty1", "root", "", 1797926400}}, other));
	const char *order =
	    other == recordio::ByteOrder::big ? "big" : "little";
	ToolResult r = run({"list", "--byte-order", order, "--since",
	    "2026-12-22T08:00:00Z", "--until", "2026-12-22T08:00:00Z", "f"});
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("root"), std::string::npos) << r.out;
}

TEST_F(List, DiagnosticsShowHostileBytesOnlyEscaped)
{
	write("f", three_records);
	const struct {
		std::vector<std::string> args;
		std::string input;
		const char *shown; // expected within stderr
	} cases[] = {
	    {{"list", "no\x1b]0;such\x07"}, "",
	        "no\\x1b]0;such\\x07: no such file"},
	    {{"list", "--byte-order",
	         "\x9b"
	         "31m",
	         "f"},
	        "", "\\x9b31m"},
	    {{"list", "--since", "\x1b[2J", "f"}, "", "\\x1b[2J"},
	    {{"make", "-o", "out"}, "{\"name\":\"\x9b\"}\n",
	        "<stdin>:1: bad JSON"},
	    {{"make", "-o", "out"}, "{\"\\u001b[31m\":1,\"\xc2\x9b\":2}\n",
	        "unknown key \"\\x1b[31m\""},
	    {{"make", "-o", "out", "in\x1b"}, "", "in\\x1b: No such file"},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args, c.input);
		EXPECT_NE(r.status, 0);
		EXPECT_TRUE(only_safe_bytes(r.err)) << r.err;
		EXPECT_NE(r.err.find(c.shown), std::string::npos)
		    << c.shown << " in " << r.err;
	}
}

TEST_F(List, VersionIsTheProjectsVersion)
{
	ToolResult r = run({"--version"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "loginrec " LOGINREC_VERSION "\n");
}

} // namespace
} // namespace test
