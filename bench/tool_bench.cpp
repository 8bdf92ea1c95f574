// What the loginrec tool costs per record beside the reader's own walk
// of the same file, and how much memory it takes, measured in one run:
//
//   walk         walk_once unit FILE (getutent until null)
//   list         loginrec list --all FILE
//   list --json  loginrec list --json FILE
//   check        loginrec check FILE
//   make         loginrec make [-o OUT] < the JSON lines of list --json,
//                and of the same values all on one line, beside
//                simdjson's on-demand read of the lines (json_walk),
//                where the build has it
//   sessions     loginrec sessions HISTORY, and with --json and --reverse,
//                beside the walk of the same history file
//   usage        usage, --by day and --by user,day, and usage and sessions
//                of the history through a pipe, beside the walk of the
//                history file
//   two hostile histories, beside list --all of the same file: lines
//                never used twice and no reboot (sessions, usage), and
//                sessions that all span the same 65,000 days
//                (usage --by day)
//
// The files' fields are of every length up to their widths, a quarter
// of them full, and 1% of the records hold bytes that must be escaped.
// Every command is run as a program, as its users run it, five times,
// each run beside a run of its base (and of the previous release's
// command); the fastest of each counts, and the peak resident memory is
// the kernel's (ru_maxrss).  Sizes go from 1,000 to LOGINREC_BENCH_MAX_N
// records (default 10,000,000).  Where LOGINREC_PREVIOUS_TOOL names the
// loginrec of the previous release, each command is run by it too, in turns
// with this one, and the ratio of the two printed: a release that got slower
// says so.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "recordio/record_files.hpp"
#include "records.hpp"

namespace {

// Where the programs run: make writes its file there by a relative name,
// since an emulator with a sysroot maps absolute names into it.
std::string work_dir = ".";

struct Run {
	double seconds = 0;
	long peak_kib = 0;
};

// A pipe that a child of its own fills with the file at path, as
// "cat path |" would; its read end, or -1.
int pipe_of(const std::string &path, pid_t &writer)
{
	int ends[2];
	if (pipe(ends) != 0)
		return -1;
	writer = fork();
	if (writer == 0) {
		close(ends[0]);
		int from = open(path.c_str(), O_RDONLY);
		char block[65536];
		ssize_t got = 0;
		while (from >= 0 && (got = read(from, block, sizeof block)) > 0)
			if (write(ends[1], block,
			        static_cast<std::size_t>(got)) != got)
				_exit(1);
		_exit(got == 0 ? 0 : 1);
	}
	close(ends[1]);
	return ends[0];
}

// Runs argv with its standard input and output on the given files; an
// input named "|PATH" is a pipe that PATH is written into.
Run run_once(const std::vector<std::string> &args, const std::string &in,
    const std::string &out)
{
	// A cross build runs the programs through the emulator.
	static const std::vector<std::string> launcher = {LOGINREC_LAUNCHER};
	std::vector<char *> argv;
	argv.reserve(launcher.size() + args.size() + 1);
	for (const std::string &a : launcher)
		argv.push_back(const_cast<char *>(a.c_str()));
	for (const std::string &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	argv.push_back(nullptr);
	auto start = std::chrono::steady_clock::now();
	pid_t writer = -1;
	int piped = in.starts_with("|") ? pipe_of(in.substr(1), writer) : -1;
	pid_t pid = fork();
	if (pid == 0) {
		int i = piped >= 0 ? piped : open(in.c_str(), O_RDONLY);
		// The bench's own files are made; a device is only opened.
		int o = open(out.c_str(),
		    out.starts_with("/dev/") ? O_WRONLY
		                             : O_WRONLY | O_CREAT | O_TRUNC,
		    0644);
		// What a command says on the standard error (a previous release
		// refusing an option, a note) is no part of its cost.
		int e = open("/dev/null", O_WRONLY);
		if (i < 0 || o < 0 || e < 0 || dup2(i, 0) < 0 ||
		    dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
		    chdir(work_dir.c_str()) != 0)
			_exit(127);
		execv(argv[0], argv.data());
		_exit(127);
	}
	if (piped >= 0)
		close(piped);
	int status = 0;
	rusage usage{};
	wait4(pid, &status, 0, &usage);
	auto end = std::chrono::steady_clock::now();
	if (writer > 0)
		waitpid(writer, nullptr, 0);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return {-1, 0};
	return {std::chrono::duration<double>(end - start).count(),
	    usage.ru_maxrss};
}

Run must_run(const std::vector<std::string> &args, const std::string &in,
    const std::string &out)
{
	Run r = run_once(args, in, out);
	if (r.seconds < 0) {
		std::string command;
		for (const std::string &a : args)
			command += " " + a;
		std::fprintf(stderr, "tool_bench:%s failed\n", command.c_str());
		std::exit(1);
	}
	return r;
}

void keep_best(Run &best, const Run &r)
{
	if (best.seconds == 0 || r.seconds < best.seconds)
		best.seconds = r.seconds;
	best.peak_kib = std::max(best.peak_kib, r.peak_kib);
}

Run best_of(int times, const std::vector<std::string> &args,
    const std::string &in = "/dev/null", const std::string &out = "/dev/null")
{
	Run best;
	for (int i = 0; i < times; i++)
		keep_best(best, must_run(args, in, out));
	return best;
}

struct Command {
	const char *label;
	std::vector<std::string> args;
	std::string in = "/dev/null";
	double goal = 0; // the most its ratio to base should be; 0: none
};

// A command, the base it is measured against and the previous release,
// run in turns so that all three see the same machine; the previous
// one's best is none where it failed (a command or option it did not
// have).
struct Paired {
	Run now, base;
	std::optional<Run> before;
};

Paired best_of_paired(int times, const Command &c, const Command &base,
    const std::string &previous)
{
	Paired p;
	std::vector<std::string> before_args = c.args;
	if (!previous.empty())
		before_args[0] = previous;
	Run before;
	bool before_ran = !previous.empty();
	for (int i = 0; i < times; i++) {
		keep_best(p.base, must_run(base.args, base.in, "/dev/null"));
		keep_best(p.now, must_run(c.args, c.in, "/dev/null"));
		if (!before_ran)
			continue;
		Run r = run_once(before_args, c.in, "/dev/null");
		before_ran = r.seconds >= 0;
		keep_best(before, r);
	}
	if (before_ran)
		p.before = before;
	return p;
}

void make_records(
    const std::string &path, std::int64_t n, const std::string &block)
{
	recordio::write_file(path, "");
	for (std::int64_t done = 0; done < n; done += 1000)
		recordio::append_file(path,
		    std::string_view(block).substr(0,
		        static_cast<std::size_t>(
		            std::min<std::int64_t>(1000, n - done)) *
		            recordio::layout::record_size));
}

void make_fresh_line_records(const std::string &path, std::int64_t n)
{
	recordio::write_file(path, "");
	for (std::int64_t block = 0; block * 1000 < n; block++)
		recordio::append_file(path,
		    std::string_view(bench::thousand_fresh_line_records(block))
		        .substr(0,
		            static_cast<std::size_t>(std::min<std::int64_t>(
		                1000, n - block * 1000)) *
		                recordio::layout::record_size));
}

// The file at from, its newlines left out, at to: JSON values one after
// another on one line.
void write_without_newlines(const std::string &from, const std::string &to)
{
	std::FILE *in = std::fopen(from.c_str(), "rb");
	std::FILE *out = std::fopen(to.c_str(), "wb");
	if (in == nullptr || out == nullptr)
		std::exit(1);
	std::vector<char> block(std::size_t{1} << 20);
	std::size_t got = 0;
	while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
		auto end = std::remove(block.begin(),
		    block.begin() + static_cast<std::ptrdiff_t>(got), '\n');
		std::fwrite(block.data(), 1,
		    static_cast<std::size_t>(end - block.begin()), out);
	}
	if (std::fclose(in) != 0 || std::fclose(out) != 0)
		std::exit(1);
}

// Runs each command against its base, a command over a run of the same
// size: its cost per record, its ratio to base run by run beside it, to
// the previous release where there is one, its peak memory, and the
// most its ratio to base should be.
class Table {
public:
	Table(std::string previous) : previous_(std::move(previous))
	{
		std::printf("%12s  %-30s %10s %8s %9s %10s %5s\n", "records",
		    "command", "ns/record", "/base", "/previous", "peak KiB",
		    "goal");
	}

	void base(std::int64_t n, const Command &c, int times)
	{
		Run r = best_of(times, c.args, c.in);
		std::printf("%12lld  %-30s %10.2f %8s %9s %10ld\n",
		    static_cast<long long>(n), c.label, per_record(r, n),
		    "base", "", r.peak_kib);
	}

	void row(std::int64_t n, const Command &c, int times,
	    const Command &base, bool with_previous = true)
	{
		Paired p = best_of_paired(
		    times, c, base, with_previous ? previous_ : "");
		char before[16] = "-", goal[16] = "";
		if (p.before)
			std::snprintf(before, sizeof before, "%.2f",
			    p.now.seconds / p.before->seconds);
		if (c.goal > 0)
			std::snprintf(goal, sizeof goal, "%.1f", c.goal);
		std::printf("%12lld  %-30s %10.2f %8.2f %9s %10ld %5s\n",
		    static_cast<long long>(n), c.label, per_record(p.now, n),
		    p.now.seconds / p.base.seconds, before, p.now.peak_kib,
		    goal);
		std::fflush(stdout);
	}

private:
	static double per_record(const Run &r, std::int64_t n)
	{
		return r.seconds * 1e9 / static_cast<double>(n);
	}

	std::string previous_;
};

} // namespace

int main()
{
	std::int64_t max_n = 10'000'000;
	if (const char *max = std::getenv("LOGINREC_BENCH_MAX_N"))
		max_n = std::strtoll(max, nullptr, 10);
	const char *previous_tool = std::getenv("LOGINREC_PREVIOUS_TOOL");
	const char *tmp = std::getenv("TMPDIR");
	std::string dir_template =
	    std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
	    "/loginrec-bench-XXXXXX";
	if (mkdtemp(dir_template.data()) == nullptr)
		return 1;
	work_dir = dir_template;
	const std::string dir = dir_template, tool = LOGINREC_TOOL,
	                  walk = LOGINREC_WALK_ONCE;
	const std::string records = dir + "/records",
	                  json = dir + "/records.jsonl",
	                  one_line = dir + "/one-line.jsonl",
	                  history = dir + "/history",
	                  older = dir + "/history.1",
	                  newer = dir + "/history.0",
	                  fresh = dir + "/fresh-lines",
	                  long_days = dir + "/long-days";
	// The newer of two rotated files holds later times than the older.
	const std::string record_block = bench::thousand_varied_records(),
	                  history_block =
	                      bench::thousand_varied_history_records(),
	                  newer_block = bench::thousand_varied_history_records(
	                      1797955757 + 86400);

	std::printf("base: the reader's walk of the same file (walk), or list "
	            "--all of it (list)\n");
	if (previous_tool != nullptr && *previous_tool != '\0')
		std::printf("previous: %s, run in turns with this release\n",
		    previous_tool);
	Table table(previous_tool != nullptr ? previous_tool : "");
	for (std::int64_t n = 1000; n <= max_n; n *= 10) {
		make_records(records, n, record_block);
		make_records(history, n, history_block);
		// The same number of records, as two rotated files.
		make_records(older, n / 2, history_block);
		make_records(newer, n - n / 2, newer_block);
		make_fresh_line_records(fresh, n);
		must_run({tool, "list", "--json", records}, "/dev/null", json);
		write_without_newlines(json, one_line);
		int times = 5;

		const Command walk_records{"walk", {walk, "unit", records}};
		table.base(n, walk_records, times);
		const Command commands[] = {
		    {"list", {tool, "list", "--all", records}, "/dev/null",
		        2.0},
		    {"list --json", {tool, "list", "--json", records},
		        "/dev/null", 2.0},
		    {"check", {tool, "check", records}, "/dev/null", 1.2},
		};
		for (const Command &c : commands)
			table.row(n, c, times, walk_records);

#ifdef LOGINREC_JSON_WALK
		const Command read_json{
		    "simdjson iterate_many", {LOGINREC_JSON_WALK}, json};
		table.base(n, read_json, times);
		constexpr double make_goal = 1.3;
#else
		// Beside the walk, with no goal: the goal is simdjson's.
		const Command &read_json = walk_records;
		constexpr double make_goal = 0;
#endif
		const Command make_commands[] = {
		    {"make", {tool, "make"}, json, make_goal},
		    {"make -o FILE", {tool, "make", "-o", "made"}, json},
		    {"make, all on one line", {tool, "make"}, one_line},
		};
		for (const Command &c : make_commands)
			table.row(n, c, times, read_json);

		const Command walk_history{
		    "walk history", {walk, "unit", history}};
		table.base(n, walk_history, times);
		const Command history_commands[] = {
		    {"sessions", {tool, "sessions", history}, "/dev/null", 2.3},
		    {"sessions --json", {tool, "sessions", "--json", history}},
		    {"sessions --reverse",
		        {tool, "sessions", "--reverse", history}},
		    {"sessions, 2 files", {tool, "sessions", older, newer}},
		    {"usage", {tool, "usage", history}, "/dev/null", 2.3},
		    {"usage --by day", {tool, "usage", "--by", "day", history}},
		    {"usage --by user,day",
		        {tool, "usage", "--by", "user,day", history}},
		    {"usage of a pipe", {tool, "usage", "-"}, "|" + history},
		    {"sessions of a pipe", {tool, "sessions", "-"},
		        "|" + history},
		};
		for (const Command &c : history_commands)
			table.row(n, c, times, walk_history);

		// Lines never used twice: the pairing must not read back far
		// each time its table fills.
		const Command list_fresh{
		    "list, lines never reused", {tool, "list", "--all", fresh}};
		table.base(n, list_fresh, times);
		const Command fresh_commands[] = {
		    {"sessions, lines never reused", {tool, "sessions", fresh}},
		    {"usage, lines never reused", {tool, "usage", fresh}},
		};
		for (const Command &c : fresh_commands)
			table.row(n, c, times, list_fresh);
	}

	// An 80 KB history whose 1,000 sessions all span the same 65,000
	// days: the days are counted in bulk, not one by one.  The previous
	// release is left out: it walks each day of each session.
	recordio::write_file(
	    long_days, bench::sessions_over_many_days(1000, 65000));
	const Command list_long_days{
	    "list, 65,000-day sessions", {tool, "list", "--all", long_days}};
	table.base(2000, list_long_days, 5);
	table.row(2000,
	    {"usage --by day, 65,000 days",
	        {tool, "usage", "--by", "day", long_days}},
	    3, list_long_days, false);

	for (const std::string &f : {records, json, one_line, history, older,
	         newer, fresh, long_days, dir + "/made"})
		std::remove(f.c_str());
	rmdir(dir.c_str());
	return 0;
}
