// What the loginrec tool costs per record beside the reader's own walk
// of the same file, and how much memory it takes, measured in one run:
//
//   walk         walk_once unit FILE (getutent until null)
//   list         loginrec list --all FILE
//   list --json  loginrec list --json FILE
//   make         loginrec make -o OUT < the JSON lines of list --json
//   check        loginrec check FILE
//   sessions     loginrec sessions HISTORY, and with --json and --reverse,
//                beside the walk of the same history file
//
// Every command is run as a program, as its users run it, several times;
// the fastest run counts, and its peak resident memory is the kernel's
// (ru_maxrss).  Sizes go from 1,000 to LOGINREC_BENCH_MAX_N records
// (default 10,000,000).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "records.hpp"
#include "record_files.hpp"

namespace {

// Where the programs run: make writes its file there by a relative name,
// since an emulator with a sysroot maps absolute names into it.
std::string work_dir = ".";

struct Run {
	double seconds = 0;
	long peak_kib = 0;
};

// Runs argv with its standard input and output on the given files.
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
	pid_t pid = fork();
	if (pid == 0) {
		int i = open(in.c_str(), O_RDONLY);
		// The bench's own files are made; a device is only opened.
		int o = open(out.c_str(),
		    out.starts_with("/dev/") ? O_WRONLY
		                             : O_WRONLY | O_CREAT | O_TRUNC,
		    0644);
		if (i < 0 || o < 0 || dup2(i, 0) < 0 || dup2(o, 1) < 0 ||
		    chdir(work_dir.c_str()) != 0)
			_exit(127);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	rusage usage{};
	wait4(pid, &status, 0, &usage);
	auto end = std::chrono::steady_clock::now();
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		std::fprintf(
		    stderr, "tool_bench: %s failed\n", args[0].c_str());
		std::exit(1);
	}
	return {std::chrono::duration<double>(end - start).count(),
	    usage.ru_maxrss};
}

Run best_of(int times, const std::vector<std::string> &args,
    const std::string &in = "/dev/null", const std::string &out = "/dev/null")
{
	Run best = run_once(args, in, out);
	for (int i = 1; i < times; i++) {
		Run r = run_once(args, in, out);
		if (r.seconds < best.seconds)
			best.seconds = r.seconds;
		best.peak_kib = std::max(best.peak_kib, r.peak_kib);
	}
	return best;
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

} // namespace

int main()
{
	std::int64_t max_n = 10'000'000;
	if (const char *max = std::getenv("LOGINREC_BENCH_MAX_N"))
		max_n = std::strtoll(max, nullptr, 10);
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
	                  json = dir + "/records.jsonl", made = dir + "/made",
	                  history = dir + "/history",
	                  older = dir + "/history.1",
	                  newer = dir + "/history.0";
	// The newer of two rotated files holds later times than the older.
	const std::string record_block = bench::thousand_records(),
	                  history_block = bench::thousand_history_records(),
	                  newer_block = bench::thousand_history_records(
	                      1797955757 + 86400);

	std::printf("%12s  %-18s %12s %10s %12s\n", "records", "command",
	    "ns/record", "/walk", "peak KiB");
	for (std::int64_t n = 1000; n <= max_n; n *= 10) {
		make_records(records, n, record_block);
		make_records(history, n, history_block);
		// The same number of records, as two rotated files.
		make_records(older, n / 2, history_block);
		make_records(newer, n - n / 2, newer_block);
		best_of(
		    1, {tool, "list", "--json", records}, "/dev/null", json);
		int times = n >= 1'000'000 ? 3 : 5;
		Run base = best_of(times, {walk, "unit", records});
		struct Command {
			const char *label;
			std::vector<std::string> args;
			std::string in;
		} commands[] = {
		    {"list", {tool, "list", "--all", records}, "/dev/null"},
		    {"list --json", {tool, "list", "--json", records},
		        "/dev/null"},
		    {"make", {tool, "make", "-o", "made"}, json},
		    {"check", {tool, "check", records}, "/dev/null"},
		};
		auto per_record = [n](const Run &r) {
			return r.seconds * 1e9 / static_cast<double>(n);
		};
		std::printf("%12lld  %-18s %12.2f %10s %12ld\n",
		    static_cast<long long>(n), "walk", per_record(base), "1",
		    base.peak_kib);
		for (const Command &c : commands) {
			Run r = best_of(times, c.args, c.in);
			std::printf("%12lld  %-18s %12.2f %10.2f %12ld\n",
			    static_cast<long long>(n), c.label, per_record(r),
			    r.seconds / base.seconds, r.peak_kib);
		}
		// The history, beside the walk of the same file.
		Run history_base = best_of(times, {walk, "unit", history});
		std::printf("%12lld  %-18s %12.2f %10s %12ld\n",
		    static_cast<long long>(n), "walk history",
		    per_record(history_base), "1", history_base.peak_kib);
		const Command history_commands[] = {
		    {"sessions", {tool, "sessions", history}, "/dev/null"},
		    {"sessions --json", {tool, "sessions", "--json", history},
		        "/dev/null"},
		    {"sessions --reverse",
		        {tool, "sessions", "--reverse", history}, "/dev/null"},
		    {"sessions, 2 files", {tool, "sessions", older, newer},
		        "/dev/null"},
		    {"usage", {tool, "usage", history}, "/dev/null"},
		    {"usage --by day", {tool, "usage", "--by", "day", history},
		        "/dev/null"},
		};
		for (const Command &c : history_commands) {
			Run r = best_of(times, c.args, c.in);
			std::printf("%12lld  %-18s %12.2f %10.2f %12ld\n",
			    static_cast<long long>(n), c.label, per_record(r),
			    r.seconds / history_base.seconds, r.peak_kib);
		}
		std::fflush(stdout);
	}
	for (const std::string &f :
	    {records, json, made, history, older, newer})
		std::remove(f.c_str());
	rmdir(dir.c_str());
	return 0;
}
