// --csv as the programs that read it take it: a header line of the keys
// --json gives, then one row per JSON object, each cell the string or
// number of its member (a null an empty cell), quoted as RFC 4180 says
// where it must be, and hostile fields shown escaped, never run by a
// spreadsheet.
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "json_lines.hpp"
#include "labelled.hpp"
#include "run_tool.hpp"

namespace test {
namespace {

using Row = std::vector<std::string>;

// The rows of text read as RFC 4180 says, with the quotes that made each
// cell noted, so that a cell quoted for no reason is seen.
struct Csv {
	std::vector<Row> rows;
	bool needless_quotes = false;
	bool malformed = false;
};

Csv read_csv(const std::string &text)
{
	Csv csv;
	Row row;
	std::string cell;
	bool quoted = false, in_quotes = false;
	auto end_cell = [&] {
		bool needed = cell.find_first_of(",\"") != std::string::npos ||
		    (!cell.empty() &&
		        (cell.front() == ' ' || cell.back() == ' '));
		if (quoted && !needed)
			csv.needless_quotes = true;
		row.push_back(cell);
		cell.clear();
		quoted = false;
	};
	for (std::size_t i = 0; i < text.size(); i++) {
		char c = text[i];
		if (in_quotes) {
			if (c != '"')
				cell += c;
			else if (i + 1 < text.size() && text[i + 1] == '"')
				cell += text[++i];
			else
				in_quotes = false;
		} else if (c == '"' && cell.empty() && !quoted) {
			in_quotes = quoted = true;
		} else if (c == ',') {
			end_cell();
		} else if (c == '\n') {
			end_cell();
			csv.rows.push_back(row);
			row.clear();
		} else if (c == '"' || c == '\r') {
			csv.malformed = true;
		} else {
			cell += c;
		}
	}
	if (in_quotes || !cell.empty() || !row.empty())
		csv.malformed = true;
	return csv;
}

// A JSON member's value as its cell holds it: a string's first byte
// escaped where a spreadsheet would start a formula with it.
std::string cell_of(const nlohmann::ordered_json &value)
{
	if (value.is_null())
		return "";
	if (!value.is_string())
		return value.dump();
	std::string text = value.get<std::string>();
	if (!text.empty() &&
	    std::string("=+-@").find(text[0]) != std::string::npos) {
		char escaped[8];
		std::snprintf(escaped, sizeof escaped, "\\x%02x",
		    static_cast<unsigned char>(text[0]));
		text = escaped + text.substr(1);
	}
	return text;
}

struct CsvCase : Labelled {
	std::vector<std::string> args; // the command and its options
};

class CsvRows : public ToolTest, public testing::WithParamInterface<CsvCase> {};

// Fields that need quotes, fields that would run as formulas, hostile
// bytes and bytes after a terminating zero, in sessions that end every
// way and a free slot.
TEST_P(CsvRows, AreTheJsonObjectsCellForCell)
{
	std::string after_zero("tty9\0zz", 7);
	write("wtmp",
	    {{"~", "reboot", "6.1", 1000}, {"pts/0", "a,b", "h \"q\"", 1100},
	        {"pts/1", "=cmd()", " lead", 1200},
	        {"pts/2", "-x", "@SUM(A1)", 1300},
	        {"pts/3", "+1", "tab\there\\", 1400},
	        {after_zero, "\x1b[2J", "\xff,", 1500}, {"pts/0", "", "", 1600},
	        {"pts/4", "", "", 1700}, {"pts/1", "", "", 1800},
	        {"~", "shutdown", "", 1900}});
	const CsvCase &c = GetParam();
	std::vector<std::string> json_args = c.args, csv_args = c.args;
	json_args.insert(json_args.end(), {"--json", "wtmp"});
	csv_args.insert(csv_args.end(), {"--csv", "wtmp"});
	ToolResult json = run(json_args), csv = run(csv_args);
	ASSERT_EQ(json.status, 0) << json.err;
	ASSERT_EQ(csv.status, 0) << csv.err;
	EXPECT_EQ(csv.err, json.err);
	EXPECT_TRUE(only_safe_bytes(csv.out)) << csv.out;

	Csv read = read_csv(csv.out);
	EXPECT_FALSE(read.malformed) << csv.out;
	EXPECT_FALSE(read.needless_quotes) << csv.out;
	std::vector<nlohmann::ordered_json> objects =
	    json_lines<nlohmann::ordered_json>(json.out);
	ASSERT_FALSE(objects.empty());
	ASSERT_EQ(read.rows.size(), objects.size() + 1) << csv.out;
	const Row &header = read.rows[0];
	for (std::size_t i = 0; i < objects.size(); i++) {
		const nlohmann::ordered_json &object = objects[i];
		const Row &row = read.rows[i + 1];
		ASSERT_EQ(row.size(), header.size()) << i;
		ASSERT_EQ(object.size(), header.size()) << i;
		std::size_t k = 0;
		for (const auto &[key, value] : object.items()) {
			EXPECT_EQ(header[k], key) << i;
			EXPECT_EQ(row[k], cell_of(value)) << i << " " << key;
			k++;
		}
	}

	// --no-header leaves out the header line alone.
	csv_args.insert(csv_args.begin() + 1, "--no-header");
	ToolResult bare = run(csv_args);
	EXPECT_EQ(bare.status, 0) << bare.err;
	EXPECT_EQ(bare.out, csv.out.substr(csv.out.find('\n') + 1));
}

INSTANTIATE_TEST_SUITE_P(Commands, CsvRows,
    testing::Values(CsvCase{{"list_every_record"}, {"list"}},
        CsvCase{{"sessions"}, {"sessions"}},
        CsvCase{{"sessions_oldest_first"}, {"sessions", "--reverse"}},
        CsvCase{{"usage_by_user"}, {"usage"}},
        CsvCase{{"usage_by_host"}, {"usage", "--by", "host"}},
        CsvCase{{"usage_by_line_and_day"}, {"usage", "--by", "line,day"}},
        CsvCase{{"usage_in_hours_keeps_seconds"},
            {"usage", "--hours", "--by", "user"}}),
    by_label);

class CsvOutput : public ToolTest {};

// Without a single row, the header line still names the keys.
TEST_F(CsvOutput, HeaderNamesTheKeysWhenNoRowFollows)
{
	write_bytes("empty", "");
	const struct {
		std::vector<std::string> args;
		const char *header;
	} cases[] = {
	    {{"list", "--csv"}, "line,name,host,time\n"},
	    {{"sessions", "--csv"},
	        "name,line,host,login,logout,end,duration\n"},
	    {{"usage", "--csv"}, "key,seconds,sessions\n"},
	    {{"usage", "--csv", "--by", "week,host"},
	        "week,host,seconds,sessions\n"},
	};
	for (const auto &c : cases) {
		std::vector<std::string> args = c.args;
		args.push_back("empty");
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.out, c.header) << args[0];
	}
}

TEST_F(CsvOutput, IsAUsageErrorWithJson)
{
	write_bytes("empty", "");
	for (const char *command : {"list", "sessions", "usage"}) {
		ToolResult r = run({command, "--csv", "--json", "empty"});
		EXPECT_EQ(r.status, 2) << command;
		EXPECT_NE(r.err.find("--json"), std::string::npos) << r.err;
		EXPECT_EQ(r.out, "");
	}
}

} // namespace
} // namespace test
