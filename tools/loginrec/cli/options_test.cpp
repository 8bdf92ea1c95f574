// The shared options of the reading commands, parsed and resolved once:
// counts and sizes as they are written, the default file, the window,
// the layout, and what is refused.
#include <CLI/CLI.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.hpp"

namespace loginrec {
namespace {

TEST(Counts, AreDecimalDigitsAndSizesTakeAUnit)
{
	EXPECT_EQ(parse_count("0"), 0u);
	EXPECT_EQ(parse_count("010"), 10u);
	EXPECT_EQ(parse_count("4294967295"), std::size_t{4294967295u});
	for (const char *bad :
	    {"", "-1", "+1", " 1", "1 ", "1e3", "0x10", "18446744073709551616"})
		EXPECT_EQ(parse_count(bad), std::nullopt) << bad;
	EXPECT_EQ(parse_size("0"), 0);
	EXPECT_EQ(parse_size("1k"), 1024);
	EXPECT_EQ(parse_size("4G"), std::int64_t{4} << 30);
	EXPECT_EQ(parse_size("8388607T"), std::int64_t{8388607} << 40);
	for (const char *bad :
	    {"", "K", "1X", "1KB", "-1K", "8388608T", "9223372036854775807K"})
		EXPECT_EQ(parse_size(bad), std::nullopt) << bad;
}

const ReadingHelp help = {"json", "records", "since", "until", "files"};

// The reading a command line resolves to, or the refusal.
std::optional<Reading> resolved(
    const std::vector<std::string> &args, std::string *why = nullptr)
{
	CLI::App command("command");
	ReadingArguments given;
	add_reading_command(command, given, help);
	std::vector<std::string> reversed(args.rbegin(), args.rend());
	try {
		command.parse(reversed);
		return resolve_reading(given, command, "/default");
	} catch (const CLI::Error &e) {
		if (why != nullptr)
			*why = e.what();
		return std::nullopt;
	}
}

TEST(Reading, ResolvesTheFilesTheWindowAndTheLayoutOnce)
{
	std::optional<Reading> plain = resolved({});
	ASSERT_TRUE(plain);
	ASSERT_EQ(plain->machines.size(), 1u);
	EXPECT_EQ(plain->machines[0].name, "");
	EXPECT_EQ(
	    plain->machines[0].files, std::vector<std::string>{"/default"});
	EXPECT_FALSE(plain->print.machine_column);
	EXPECT_EQ(plain->print.layout, Layout::table);
	EXPECT_TRUE(plain->read.layout_check);
	EXPECT_FALSE(plain->window.since);

	std::optional<Reading> r =
	    resolved({"--csv", "--no-layout-check", "--byte-order", "big",
	        "--max-copy", "2K", "-s", "@100", "-t", "@200", "a", "b"});
	ASSERT_TRUE(r);
	ASSERT_EQ(r->machines.size(), 1u);
	EXPECT_EQ(r->machines[0].files, (std::vector<std::string>{"a", "b"}));
	EXPECT_EQ(r->print.layout, Layout::csv);
	EXPECT_FALSE(r->read.layout_check);
	EXPECT_EQ(r->read.order, recordio::ByteOrder::big);
	EXPECT_EQ(r->read.limits.max_copy, 2048);
	EXPECT_EQ(r->window.since, 100);
	EXPECT_EQ(r->window.until, 200);

	std::string said;
	EXPECT_FALSE(resolved({"-s", "@200", "-t", "@100"}, &said));
	EXPECT_NE(said.find("is after --until"), std::string::npos) << said;
	EXPECT_FALSE(resolved({"--json", "--csv"}, &said));
	EXPECT_FALSE(resolved({"--max-copy", "lots"}, &said));
	EXPECT_NE(said.find("not a size"), std::string::npos) << said;
}

// A fleet's files, gathered per machine in the order of their first
// files, or the refusal of what names no machine.
TEST(Reading, GathersEachMachinesFilesApart)
{
	using Files = std::vector<std::string>;
	const struct {
		std::vector<std::string> args;
		std::vector<Machine> machines;
		const char *refusal = "";
	} cases[] = {
	    {{"--machines", "logs/web1/wtmp", "logs/db2/wtmp.1.gz",
	         "logs/web1/wtmp.1", "./logs//db2/wtmp"},
	        {{"web1", Files{"logs/web1/wtmp", "logs/web1/wtmp.1"}},
	            {"db2", Files{"logs/db2/wtmp.1.gz", "./logs//db2/wtmp"}}}},
	    {{"--machines", "/var/log/hosts/a/wtmp", "b/./wtmp"},
	        {{"a", Files{"/var/log/hosts/a/wtmp"}},
	            {"b", Files{"b/./wtmp"}}}},
	    {{"--machine", "web\\x201", "wtmp", "-"},
	        {{"web 1", Files{"wtmp", "-"}}}},
	    {{"--machines", "--machine-pattern", "web*", "--machine-pattern",
	         "db[0-9]", "x/web1/w", "x/db2/w", "x/dbx/w"},
	        {{"web1", Files{"x/web1/w"}}, {"db2", Files{"x/db2/w"}}}},
	    {{"--machine", "db2", "--machine-pattern", "web*", "w"}, {}},
	    {{"--machines", "wtmp"}, {}, "this one names none"},
	    {{"--machines", "./wtmp"}, {}, "this one names none"},
	    {{"--machines", "../wtmp"}, {}, "this one names none"},
	    {{"--machines", "-"}, {}, "give --machine NAME for it"},
	    {{"--machines"}, {}, "give them, as logs/*/wtmp*"},
	    {{"--machines", "a/web1/w", "b/web1/w"}, {},
	        "a/web1 and b/web1 both name machine web1"},
	    {{"--machines", std::string(65, 'm') + "/w"}, {},
	        "longer than a machine's, 64 bytes"},
	    {{"--machine", "", "w"}, {}, "a machine's name is 1 to 64 bytes"},
	    {{"--machines", "--machine", "m", "a/w"}, {}, "excludes --machine"},
	    {{"--machine-pattern", "w*", "a/w"}, {},
	        "give --machines or --machine too"},
	};
	for (const auto &c : cases) {
		std::string said;
		std::optional<Reading> r = resolved(c.args, &said);
		if (*c.refusal != '\0') {
			EXPECT_FALSE(r) << c.args.back();
			EXPECT_NE(said.find(c.refusal), std::string::npos)
			    << said;
			continue;
		}
		ASSERT_TRUE(r) << c.args.back() << ": " << said;
		ASSERT_EQ(r->machines.size(), c.machines.size())
		    << c.args.back();
		for (std::size_t i = 0; i < c.machines.size(); i++) {
			EXPECT_EQ(r->machines[i].name, c.machines[i].name);
			EXPECT_EQ(r->machines[i].files, c.machines[i].files);
		}
		EXPECT_TRUE(r->print.machine_column);
	}
}

} // namespace
} // namespace loginrec
