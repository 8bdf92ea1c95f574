// What a walk of the login-record file costs through the reader, beside
// the floor its design allows and the physical limit, in one run.
//
//   unit   getutent until null
//   floor  fread of one 40-byte item per call on a stream opened the same way
//   limit  read(2) in 1 MiB blocks, each record copied out with a 40-byte copy
//   naive  one read(2) system call per record
//
// After the benchmarks a table of ratios between them is printed.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utmp.h>
#include <vector>

#include "recordio/record_files.hpp"
#include "records.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t record_size = sizeof(struct utmp);
std::string bench_dir;
std::int64_t max_records = 10'000'000;

// Counts the heap allocations a measured walk makes.  The hook sits in
// front of the C library's malloc, which stdio uses for its buffer.
bool counting = false;
std::size_t allocations = 0;
std::size_t allocated_bytes = 0;

std::string file_of(std::int64_t n)
{
	std::string path = bench_dir + "/records-" + std::to_string(n);
	if (fs::exists(path))
		return path;
	std::string block = bench::thousand_records();
	std::string bytes;
	bytes.reserve(static_cast<std::size_t>(n) * record_size);
	for (std::int64_t done = 0; done < n; done += 1000)
		bytes.append(block, 0,
		    static_cast<std::size_t>(
		        std::min<std::int64_t>(1000, n - done)) *
		        record_size);
	recordio::write_file(path, bytes);
	return path;
}

void finish(benchmark::State &state, std::int64_t n, std::int64_t seen)
{
	if (seen != n)
		state.SkipWithError("walk saw the wrong number of records");
	state.SetItemsProcessed(state.iterations() * n);
	state.SetBytesProcessed(
	    state.iterations() * n * static_cast<std::int64_t>(record_size));
	state.SetComplexityN(n);
}

std::int64_t walk_unit(const std::string &path)
{
	utmpname(path.c_str());
	std::int64_t seen = 0;
	while (struct utmp *u = getutent()) {
		benchmark::DoNotOptimize(u->ut_time);
		seen++;
	}
	endutent();
	return seen;
}

std::int64_t walk_floor(const std::string &path)
{
	FILE *f = std::fopen(path.c_str(), "re");
	struct stat st {};
	if (f == nullptr || fstat(fileno(f), &st) != 0)
		std::abort();
	struct utmp u {};
	std::int64_t seen = 0;
	while (std::fread(&u, record_size, 1, f) == 1) {
		benchmark::DoNotOptimize(u.ut_time);
		seen++;
	}
	std::fclose(f);
	return seen;
}

std::int64_t walk_limit(const std::string &path)
{
	constexpr std::size_t block_size = 1 << 20;
	static std::vector<char> block(block_size);
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	struct utmp u {};
	std::int64_t seen = 0;
	std::size_t have = 0; // bytes of a record split across two reads
	ssize_t got;
	while ((got = read(fd, block.data() + have, block_size - have)) > 0) {
		have += static_cast<std::size_t>(got);
		std::size_t off = 0;
		for (; off + record_size <= have; off += record_size) {
			std::memcpy(&u, block.data() + off, record_size);
			benchmark::DoNotOptimize(u.ut_time);
			seen++;
		}
		std::memmove(block.data(), block.data() + off, have - off);
		have -= off;
	}
	close(fd);
	return seen;
}

std::int64_t walk_naive(const std::string &path)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	struct utmp u {};
	std::int64_t seen = 0;
	while (read(fd, &u, record_size) == static_cast<ssize_t>(record_size)) {
		benchmark::DoNotOptimize(u.ut_time);
		seen++;
	}
	close(fd);
	return seen;
}

template <std::int64_t (*Walk)(const std::string &)>
void BM_walk(benchmark::State &state)
{
	std::int64_t n = state.range(0);
	std::string path = file_of(n);
	std::int64_t seen = 0;
	for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
		seen = Walk(path);

	allocations = allocated_bytes = 0;
	counting = true;
	Walk(path);
	counting = false;
	state.counters["allocs"] = static_cast<double>(allocations);
	state.counters["alloc_bytes"] = static_cast<double>(allocated_bytes);
	finish(state, n, seen);
}

// Runs before main, as the benchmarks are registered.
void record_counts(benchmark::internal::Benchmark *b)
{
	if (const char *max = std::getenv("LOGINREC_BENCH_MAX_N"))
		max_records = std::strtoll(max, nullptr, 10);
	for (std::int64_t n = 1000; n <= max_records; n *= 10)
		b->Arg(n);
	b->Complexity(benchmark::oN);
}

void BM_open_unit(benchmark::State &state)
{
	std::string path = file_of(1);
	utmpname(path.c_str());
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		benchmark::DoNotOptimize(getutent());
		endutent();
	}
}

void BM_open_bare(benchmark::State &state)
{
	std::string path = file_of(1);
	struct utmp u {};
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
		struct stat st {};
		fstat(fd, &st);
		benchmark::DoNotOptimize(read(fd, &u, record_size));
		close(fd);
	}
}

void BM_utmpname_1023(benchmark::State &state)
{
	std::string path = "/";
	while (path.size() < 1023)
		path += "/";
	for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
		benchmark::DoNotOptimize(utmpname(path.c_str()));
}

BENCHMARK(BM_walk<walk_unit>)->Name("walk/unit")->Apply(record_counts);
BENCHMARK(BM_walk<walk_floor>)->Name("walk/floor")->Apply(record_counts);
BENCHMARK(BM_walk<walk_limit>)->Name("walk/limit")->Apply(record_counts);
BENCHMARK(BM_walk<walk_naive>)->Name("walk/naive")->Apply(record_counts);
BENCHMARK(BM_open_unit)->Name("open/unit");
BENCHMARK(BM_open_bare)->Name("open/bare");
BENCHMARK(BM_utmpname_1023)->Name("utmpname/1023");

// Keeps each run's time per record, for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
	RatioReporter() : ConsoleReporter(OO_Tabular) {}

	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run &r : runs)
			if (r.run_type == Run::RT_Iteration &&
			    !r.error_occurred)
				seconds_[r.benchmark_name()] =
				    r.GetAdjustedRealTime();
	}

	void print_ratios() const
	{
		std::printf("\n%10s %12s %12s %12s %14s\n", "records",
		    "unit/floor", "unit/limit", "naive/unit", "unit ns/record");
		for (std::int64_t n = 1000; n <= max_records; n *= 10) {
			double unit = get("walk/unit", n),
			       floor = get("walk/floor", n),
			       limit = get("walk/limit", n),
			       naive = get("walk/naive", n);
			if (unit <= 0 || floor <= 0 || limit <= 0 || naive <= 0)
				continue;
			std::printf("%10lld %12.3f %12.3f %12.1f %14.2f\n",
			    static_cast<long long>(n), unit / floor,
			    unit / limit, naive / unit,
			    unit / static_cast<double>(n));
		}
		double open_unit =
		    seconds_.count("open/unit") ? seconds_.at("open/unit") : 0;
		double open_bare =
		    seconds_.count("open/bare") ? seconds_.at("open/bare") : 0;
		if (open_unit > 0 && open_bare > 0)
			std::printf("\nopen cost, unit/bare: %.3f\n",
			    open_unit / open_bare);
	}

private:
	double get(const std::string &name, std::int64_t n) const
	{
		auto it = seconds_.find(name + "/" + std::to_string(n));
		return it == seconds_.end() ? 0 : it->second;
	}

	std::map<std::string, double> seconds_;
};

} // namespace

extern "C" void *__libc_malloc(std::size_t size);

// Counts, then forwards to the C library's allocator.  (A sanitizer's
// allocator cannot be stacked on, so the asan preset does not build this.)
extern "C" void *malloc(std::size_t size)
{
	if (counting) {
		allocations++;
		allocated_bytes += size;
	}
	return __libc_malloc(size);
}

int main(int argc, char **argv)
{
	std::string templ =
	    (fs::temp_directory_path() / "walk-bench-XXXXXX").string();
	if (mkdtemp(templ.data()) == nullptr)
		return 1;
	bench_dir = templ;

	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.print_ratios();
	benchmark::Shutdown();
	fs::remove_all(bench_dir);
	return 0;
}
