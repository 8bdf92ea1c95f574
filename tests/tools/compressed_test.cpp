// Rotated and compressed histories read as they lie: a file compressed
// with gzip, xz or zstd (each where the build reads it) answers as the
// same records uncompressed, rotations are put in time order whatever
// order the shell's glob gives, a damaged or endless one is refused, and
// what the walk finds odd is said: records that go back in time, files
// joined out of order; logouts of sessions begun before the history.
#include <cstdint>
#include <fcntl.h>
#include <ostream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "run_tool.hpp"

namespace test {
namespace {

constexpr std::int64_t t0 = 1797811200; // 2026-12-21T00:00:00Z
constexpr std::int64_t t1 = t0 + std::int64_t{3} * 86400;

// A week in two rotations: bob's session begun in the older and ended
// in the newer.
const std::vector<Record> older = {{"~", "reboot", "6.1", t0},
    {"tty1", "alice", "", t0 + 100}, {"tty1", "", "", t0 + 7300},
    {"pts/0", "bob", "h", t0 + 9000}};
const std::vector<Record> newer = {{"pts/0", "", "", t1 + 400},
    {"tty1", "carol", "", t1 + 500}, {"tty1", "", "", t1 + 4100}};

struct Format {
	const char *name, *program, *suffix;
};
// Each compresses its standard input to its standard output, which is
// not a terminal.
constexpr Format formats[] = {
    {"gzip", "gzip", ".gz"}, {"xz", "xz", ".xz"}, {"zstd", "zstd", ".zst"}};

bool build_reads(std::string_view format)
{
	std::string_view read = LOGINREC_READS_COMPRESSED;
	for (std::size_t at = 0; at < read.size();) {
		std::size_t end = std::min(read.find(',', at), read.size());
		if (read.substr(at, end - at) == format)
			return true;
		at = end + 1;
	}
	return false;
}

class Compressed : public ToolTest {
protected:
	// plain, compressed into name with program; false where that
	// program is not installed.
	bool compress(const char *program, const std::string &plain,
	    const std::string &name)
	{
		posix_spawn_file_actions_t files;
		posix_spawn_file_actions_init(&files);
		posix_spawn_file_actions_addopen(
		    &files, 0, path(plain).c_str(), O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&files, 1, path(name).c_str(),
		    O_WRONLY | O_CREAT | O_TRUNC, 0600);
		char *argv[] = {const_cast<char *>(program), nullptr};
		pid_t pid = 0;
		int failed =
		    posix_spawnp(&pid, program, &files, nullptr, argv, environ);
		posix_spawn_file_actions_destroy(&files);
		int status = 0;
		return failed == 0 && waitpid(pid, &status, 0) == pid &&
		    WIFEXITED(status) && WEXITSTATUS(status) == 0;
	}
};

TEST_F(Compressed, FilesAnswerAsTheirRecordsUncompressed)
{
	std::vector<Record> all = older;
	all.insert(all.end(), newer.begin(), newer.end());
	write("plain", all);
	std::string missing;
	for (const Format &f : formats) {
		SCOPED_TRACE(f.name);
		std::string name = std::string("wtmp") + f.suffix;
		if (!compress(f.program, "plain", name)) {
			missing += std::string(" ") + f.program;
			continue;
		}
		for (std::vector<std::string> args :
		    std::vector<std::vector<std::string>>{
		        {"usage", "--by", "user,day"}, {"sessions", "--json"},
		        {"list", "--all"}}) {
			args.push_back("plain");
			ToolResult plain = run(args);
			args.back() = name;
			ToolResult read = run(args);
			if (!build_reads(f.name)) {
				EXPECT_EQ(read.status, 1);
				EXPECT_NE(read.err.find(
				              std::string(f.name) + " -dc < "),
				    std::string::npos)
				    << read.err;
				continue;
			}
			EXPECT_EQ(read.status, plain.status) << read.err;
			EXPECT_EQ(read.out, plain.out) << args[0];
			EXPECT_EQ(read.err, plain.err) << args[0];
			// From a pipe too, as the rotation is often fed; list
			// reads what a pipe brings as it comes.
			if (args[0] == "list")
				continue;
			args.back() = "-";
			ToolResult piped;
			ToolEnvironment env;
			env.stdin_pipe = true;
			piped = run(args, read_file(path(name)), env);
			EXPECT_EQ(piped.out, plain.out)
			    << args[0] << " from a pipe";
		}
	}
	if (!missing.empty())
		GTEST_SKIP() << "not installed, so not tried:" << missing;
}

// As the shell's glob gives them, newest first: read oldest first, and
// said so.
TEST_F(Compressed, RotationsArePutInTimeOrderWhateverTheOrderGiven)
{
	if (!build_reads("gzip")) {
		GTEST_SKIP() << "this build reads no gzip";
	}
	std::vector<Record> all = older;
	all.insert(all.end(), newer.begin(), newer.end());
	write("whole", all);
	write("wtmp.1", older);
	write("wtmp", newer);
	ASSERT_TRUE(compress("gzip", "wtmp.1", "wtmp.1.gz"));
	ToolResult whole = run({"usage", "--by", "user,day", "whole"});
	ToolResult rotated =
	    run({"usage", "--by", "user,day", "wtmp", "wtmp.1.gz"});
	EXPECT_EQ(rotated.status, 0) << rotated.err;
	EXPECT_EQ(rotated.out, whole.out);
	EXPECT_TRUE(rotated.err.starts_with(
	    "loginrec: reading wtmp.1.gz wtmp, oldest first, in the order of "
	    "their first records\n"))
	    << rotated.err;
}

void PrintTo(const Format &f, std::ostream *out)
{
	*out << f.name;
}

// Each format the build reads, a row of its own.
class CompressedFormat : public Compressed,
                         public testing::WithParamInterface<Format> {};

TEST_P(CompressedFormat, DamagedEndlessOrCutShortIsRefused)
{
	const Format &f = GetParam();
	write("wtmp", std::vector<Record>(100000, newer[1]));
	std::string big = std::string("big") + f.suffix;
	if (!build_reads(f.name)) {
		GTEST_SKIP() << "this build reads no " << f.name;
	}
	if (!compress(f.program, "wtmp", big)) {
		GTEST_SKIP() << f.program << " is not installed";
	}
	std::string packed = read_file(path(big));
	std::string cut = std::string("cut") + f.suffix;
	write_bytes(cut, packed.substr(0, packed.size() / 2));
	std::string damaged = std::string("damaged") + f.suffix;
	packed[packed.size() / 2] ^= 0x55;
	write_bytes(damaged, packed);
	// What the tool says of file, up to why.
	auto said = [](const std::string &file, const std::string &why) {
		return std::string("loginrec: ")
		    .append(file)
		    .append(": ")
		    .append(why);
	};
	std::string unreadable =
	    std::string(f.name).append(" data that cannot be read: ");
	const struct {
		std::vector<std::string> args;
		std::string err;
	} cases[] = {
	    {{"usage", cut},
	        said(cut, unreadable + "it ends before its data is whole\n")},
	    {{"list", damaged}, said(damaged, unreadable)},
	    // 4,000,000 bytes from a few thousand: no further than the bound.
	    {{"usage", "--max-copy", "1M", big},
	        said(big, "decompressing it to a temporary file in ")},
	};
	for (const auto &c : cases) {
		ToolResult r = run(c.args);
		EXPECT_EQ(r.status, 1) << c.args.back();
		EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
		EXPECT_EQ(r.out, "");
	}
	ToolResult bound = run({"usage", "--max-copy", "1M", big});
	EXPECT_TRUE(bound.err.ends_with(
	    ": more than 1048576 bytes, the bound --max-copy sets\n"))
	    << bound.err;
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressedFormat, testing::ValuesIn(formats),
    [](const testing::TestParamInfo<Format> &info) {
	    return std::string(info.param.name);
    });

// Compressed data as the tools that write it leave it: read as records
// under --no-layout-check too, compressed twice, behind a zstd skippable
// frame, in lzma's legacy format; and make takes JSON lines compressed.
TEST_F(Compressed, IsReadAsItsToolsWriteIt)
{
	std::vector<Record> all = older;
	all.insert(all.end(), newer.begin(), newer.end());
	write("plain", all);
	const std::string expected = run({"list", "--all", "plain"}).out;
	std::string tried;
	auto same = [&](const std::vector<std::string> &args) {
		ToolResult r = run(args);
		EXPECT_EQ(r.status, 0) << args.back() << ": " << r.err;
		EXPECT_EQ(r.out, expected) << args.back();
	};
	if (build_reads("gzip") && compress("gzip", "plain", "plain.gz")) {
		tried += " gzip";
		same({"list", "--all", "--no-layout-check", "plain.gz"});
		// Zero bytes after the last member, as a copy padded to its
		// blocks leaves them: skipped, and said.
		write_bytes("padded.gz",
		    read_file(path("plain.gz")) + std::string(1000, '\0'));
		same({"list", "--all", "padded.gz"});
		EXPECT_EQ(run({"list", "--all", "padded.gz"}).err,
		    "loginrec: padded.gz: 1000 zero bytes after its gzip data, "
		    "skipped as gzip -dc skips them\n");
		// make reads the JSON lines list prints, gzipped.
		write_bytes("plain.jsonl",
		    run({"list", "--json", "--all", "plain"}).out);
		ASSERT_TRUE(compress("gzip", "plain.jsonl", "plain.jsonl.gz"));
		ToolResult made = run({"make", "-o", "made", "plain.jsonl.gz"});
		EXPECT_EQ(made.status, 0) << made.err;
		EXPECT_EQ(read_file(path("made")), read_file(path("plain")));
		if (build_reads("xz") &&
		    compress("xz", "plain.gz", "twice.gz.xz")) {
			tried += " twice";
			same({"list", "--all", "twice.gz.xz"});
		}
	}
	if (build_reads("zstd") && compress("zstd", "plain", "plain.zst")) {
		tried += " zstd";
		// A skippable frame of 4 bytes before the data.
		std::string skippable("\x50\x2a\x4d\x18\x04\x00\x00\x00"
		                      "abcd",
		    12);
		write_bytes(
		    "skipped.zst", skippable + read_file(path("plain.zst")));
		same({"list", "--all", "skipped.zst"});
	}
	if (build_reads("xz")) {
		posix_spawn_file_actions_t files;
		posix_spawn_file_actions_init(&files);
		posix_spawn_file_actions_addopen(
		    &files, 0, path("plain").c_str(), O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&files, 1,
		    path("plain.lzma").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
		    0600);
		char *argv[] = {const_cast<char *>("xz"),
		    const_cast<char *>("--format=lzma"), nullptr};
		pid_t pid = 0;
		int status = 0;
		if (posix_spawnp(&pid, "xz", &files, nullptr, argv, environ) ==
		        0 &&
		    waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
		    WEXITSTATUS(status) == 0) {
			tried += " lzma";
			same({"list", "--all", "plain.lzma"});
		}
		posix_spawn_file_actions_destroy(&files);
	}
	if (tried.empty())
		GTEST_SKIP()
		    << "this build reads none of these, or no compressor "
		       "is installed";
}

// A file whose data stops before its size, or that holds a hole, is
// refused without the hole being read: a few hundred bytes stretched to
// a terabyte by truncate(1) take no time.
TEST_P(CompressedFormat, HolesAreNeverRead)
{
	const Format &f = GetParam();
	if (!build_reads(f.name)) {
		GTEST_SKIP() << "this build reads no " << f.name;
	}
	write("wtmp", older);
	std::string packed_name = std::string("wtmp") + f.suffix;
	if (!compress(f.program, "wtmp", packed_name)) {
		GTEST_SKIP() << f.program << " is not installed";
	}
	const std::string packed = read_file(path(packed_name));
	const off_t past_the_bound = off_t{128} << 20;
	std::string trailing = std::string("trailing") + f.suffix;
	std::string within = std::string("within") + f.suffix;
	int fd = open(path(trailing).c_str(), O_WRONLY | O_CREAT, 0644);
	ASSERT_EQ(::write(fd, packed.data(), packed.size()),
	    static_cast<ssize_t>(packed.size()));
	ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0);
	close(fd);
	fd = open(path(within).c_str(), O_WRONLY | O_CREAT, 0644);
	off_t second = static_cast<off_t>(packed.size()) + past_the_bound;
	ASSERT_EQ(::write(fd, packed.data(), packed.size()),
	    static_cast<ssize_t>(packed.size()));
	ASSERT_EQ(pwrite(fd, packed.data(), packed.size(), second),
	    static_cast<ssize_t>(packed.size()));
	close(fd);
	off_t hole = 0;
	fd = open(path(trailing).c_str(), O_RDONLY);
	hole = lseek(fd, 0, SEEK_HOLE);
	close(fd);
	for (const char *command : {"usage", "sessions", "list", "lastlog"}) {
		ToolResult r = run({command, trailing});
		EXPECT_EQ(r.status, 1) << command << ": " << r.err;
		EXPECT_EQ(r.out, "");
		if (hole >= 0 && hole < off_t{1} << 40) {
			EXPECT_TRUE(r.err.starts_with("loginrec: " + trailing +
			    ": " + f.name + " data that stops at byte "))
			    << r.err;
		}
	}
	ToolResult r = run({"usage", within});
	EXPECT_EQ(r.status, 1) << r.err;
	EXPECT_EQ(r.out, "");
	// Zeros are padding to xz, which the decoder takes in giving nothing.
	if (std::string(f.name) == "xz") {
		EXPECT_TRUE(r.err.ends_with("more than 67108864 bytes of it in "
		                            "a row give no data, as padding "
		                            "without end would\n"))
		    << r.err;
	}
}

// CRC-32 as xz's block headers carry it.
std::uint32_t crc32_of(std::string_view bytes)
{
	std::uint32_t crc = 0xFFFFFFFF;
	for (unsigned char c : bytes) {
		crc ^= c;
		for (int bit = 0; bit < 8; bit++)
			crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
	}
	return ~crc;
}

// The file xz made, its block header stating a dictionary of 4 GiB less
// a byte (LZMA2's largest) with its CRC put right: a decoder without a
// limit would hold that much as it writes.  Empty where the header is
// not the one xz writes by default.
std::string with_the_largest_dictionary(std::string xz)
{
	const std::size_t start = 12; // after the stream header
	if (xz.size() < start + 8)
		return "";
	std::size_t size =
	    (std::size_t{static_cast<unsigned char>(xz[start])} + 1) * 4;
	auto flags = static_cast<unsigned char>(xz[start + 1]);
	if ((flags & 0xC3) != 0 || xz.substr(start + 2, 2) != "\x21\x01")
		return "";
	xz[start + 4] = 40;
	std::uint32_t crc =
	    crc32_of(std::string_view(xz).substr(start, size - 4));
	for (int i = 0; i < 4; i++)
		xz[start + size - 4 + static_cast<std::size_t>(i)] =
		    static_cast<char>((crc >> (8 * i)) & 0xFF);
	return xz;
}

// A decoder is held to --memlimit: past it, the file is refused naming
// the limit and the option; within it, read.
TEST_F(Compressed, ADecoderIsHeldToItsMemoryLimit)
{
	write("wtmp", std::vector<Record>(100000, newer[1]));
	std::string tried;
	if (build_reads("xz") && compress("xz", "wtmp", "plain.xz")) {
		tried += " xz";
		std::string huge =
		    with_the_largest_dictionary(read_file(path("plain.xz")));
		ASSERT_NE(huge, "");
		write_bytes("huge.xz", huge);
		ToolResult r = run({"usage", "huge.xz"});
		EXPECT_EQ(r.status, 1);
		EXPECT_TRUE(
		    r.err.starts_with("loginrec: huge.xz: xz data that needs "))
		    << r.err;
		EXPECT_TRUE(r.err.ends_with(
		    " bytes of memory to decompress, more than the 134217728 "
		    "--memlimit allows: a --memlimit of that size reads it\n"))
		    << r.err;
		EXPECT_EQ(run({"usage", "plain.xz"}).status, 0);
	}
	if (build_reads("zstd") && compress("zstd", "wtmp", "plain.zst")) {
		tried += " zstd";
		ToolResult r = run({"usage", "--memlimit", "1M", "plain.zst"});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err,
		    "loginrec: plain.zst: zstd data whose window needs more "
		    "than "
		    "the 1048576 bytes of memory --memlimit allows: a larger "
		    "--memlimit reads it\n");
		EXPECT_EQ(run({"usage", "plain.zst"}).status, 0);
	}
	if (tried.empty())
		GTEST_SKIP() << "this build reads neither xz nor zstd, or "
		                "neither is installed";
}

// Rotations joined in the wrong order into one pipe go back in time
// where no change of the clock was recorded; the newer file alone ends
// a session its history does not begin.
TEST_F(Compressed, WhatTheWalkFindsOddIsSaid)
{
	write("wtmp.1", older);
	write("wtmp", newer);
	ToolEnvironment piped;
	piped.stdin_pipe = true;
	ToolResult joined = run({"usage", "-"},
	    read_file(path("wtmp")) + read_file(path("wtmp.1")), piped);
	EXPECT_EQ(joined.status, 0) << joined.err;
	EXPECT_NE(joined.err.find("loginrec: <stdin>: 1 time its records go "
	                          "back in time by more than a day where no "
	                          "change of the clock is recorded: files "
	                          "joined out of order, most likely"),
	    std::string::npos)
	    << joined.err;
	ToolResult in_order = run({"usage", "wtmp.1", "wtmp"});
	EXPECT_EQ(in_order.err.find("back in time"), std::string::npos)
	    << in_order.err;
	// The clock set back five days, its change recorded ("|" before,
	// "{" after): no warp to say; without the records of the change,
	// one.
	const std::int64_t back = t0 - std::int64_t{5} * 86400;
	const std::vector<Record> set_back = {{"tty1", "ann", "", t0},
	    {"|", "", "", t0 + 100}, {"{", "", "", back},
	    {"tty2", "ben", "", back + 10}};
	write("clock", set_back);
	write("warped", {set_back[0], set_back[3]});
	ToolResult clock = run({"usage", "clock"});
	EXPECT_EQ(clock.status, 0) << clock.err;
	EXPECT_EQ(clock.err.find("back in time"), std::string::npos)
	    << clock.err;
	EXPECT_NE(run({"usage", "warped"})
	              .err.find("1 time its records go "
	                        "back in time"),
	    std::string::npos);
	EXPECT_EQ(
	    in_order.err.find("no login in the history"), std::string::npos)
	    << in_order.err;

	for (const char *command : {"usage", "sessions"}) {
		ToolResult alone = run({command, "wtmp"});
		EXPECT_NE(
		    alone.err.find("loginrec: 1 logout ends a session that "
		                   "no login in the history begins (the "
		                   "first at 2026-12-24T00:06:40Z): the "
		                   "history may start after it began; give "
		                   "the previous rotation too\n"),
		    std::string::npos)
		    << command << ": " << alone.err;
	}
	// A window that starts after that logout, or ends before it, does
	// not hold it.
	const std::vector<std::string> windows[] = {
	    {"--since", "2026-12-24 01:00"}, {"--until", "2026-12-24 00:06"}};
	for (const auto &window : windows) {
		ToolResult r = run({"usage", window[0], window[1], "wtmp"});
		EXPECT_EQ(
		    r.err.find("no login in the history"), std::string::npos)
		    << window[0] << ": " << r.err;
	}
	// A rotation left out between two given: the logout at the start of
	// the later that the missing one's login begins is said, naming the
	// two; with every rotation, nothing is.
	const std::int64_t d = 86400;
	write("rot.2",
	    {{"~", "reboot", "6.1", t0}, {"pts/1", "ann", "", t0 + 10},
	        {"pts/1", "", "", t0 + 20}, {"pts/2", "ben", "", t0 + 30}});
	write("rot.1",
	    {{"pts/2", "", "", t0 + d}, {"pts/3", "cy", "", t0 + d + 10}});
	write("rot",
	    {{"pts/3", "", "", t0 + 2 * d}, {"pts/4", "di", "", t0 + 2 * d}});
	for (const char *command : {"usage", "sessions", "lastlog"}) {
		ToolResult gap = run({command, "rot", "rot.2"});
		EXPECT_NE(
		    gap.err.find("loginrec: 1 logout at the start of rot ends "
		                 "a session that no login before it begins "
		                 "(the first at 2026-12-23T00:00:00Z): a "
		                 "rotation between rot.2 and rot seems "
		                 "missing; give it too\n"),
		    std::string::npos)
		    << command << ": " << gap.err;
		ToolResult whole = run({command, "rot", "rot.1", "rot.2"});
		EXPECT_EQ(whole.err.find("seems missing"), std::string::npos)
		    << command << ": " << whole.err;
	}
	// However little of the history -n shows, its notes are of all of
	// it: the warp lies past the one session shown.
	ToolResult first = run({"sessions", "-n", "1", "-"},
	    read_file(path("wtmp")) + read_file(path("wtmp.1")), piped);
	EXPECT_EQ(first.status, 0) << first.err;
	EXPECT_NE(first.err.find("1 time its records go back in time"),
	    std::string::npos)
	    << first.err;
}

} // namespace
} // namespace test
