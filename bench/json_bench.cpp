// The JSON libraries the tool could use, on the line it reads and writes
// most: one record as list --json prints it.
//
//   parse   nlohmann (DOM), rapidjson (event parser, in place) and, where
//           the build found it, simdjson (on-demand)
//   write   nlohmann (ordered DOM, dump), rapidjson (Writer), and the
//           tool's own emission of already escaped fields
//   intake  make's reading of 10,000 such lines, 1% with escapes, in
//           batches (simdjson, where the build has it) and one value at
//           a time (rapidjson): records per second
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#ifdef LOGINREC_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include "json/json_records.hpp"
#include "text/escape.hpp"

namespace {

const std::string line =
    R"({"line":"pts/42","name":"user3","host":"host.example.org","time":1797955757})";

// A line as list --json prints a record whose fields it escapes.
const std::string escaped_line =
    R"({"line":"pts/\\x1b","name":"\"x\"","host":"\u00e9","time":1797955757})";
constexpr int intake_lines = 10'000;

struct Fields {
	std::string_view line, name, host;
	std::int64_t time = 0;
};

void parse_nlohmann(benchmark::State &state)
{
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		auto j = nlohmann::json::parse(line);
		Fields f{j["line"].get_ref<const std::string &>(),
		    j["name"].get_ref<const std::string &>(),
		    j["host"].get_ref<const std::string &>(),
		    j["time"].get<std::int64_t>()};
		benchmark::DoNotOptimize(f);
	}
}

// Keeps the strings of the four known keys, as the tool's parser does.
struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
	Fields f;
	int key = -1;
	bool Key(const char *s, rapidjson::SizeType n, bool)
	{
		key = n == 4 ? (s[0] == 'l'          ? 0
		                       : s[0] == 'n' ? 1
		                       : s[0] == 'h' ? 2
		                                     : 3)
		             : -1;
		return true;
	}
	bool String(const char *s, rapidjson::SizeType n, bool)
	{
		std::string_view v(s, n);
		if (key == 0)
			f.line = v;
		else if (key == 1)
			f.name = v;
		else if (key == 2)
			f.host = v;
		return true;
	}
	bool Int64(std::int64_t t)
	{
		f.time = t;
		return true;
	}
	bool Uint(unsigned t) { return Int64(t); }
	bool Uint64(std::uint64_t t)
	{
		return Int64(static_cast<std::int64_t>(t));
	}
};

void parse_rapidjson(benchmark::State &state)
{
	rapidjson::Reader reader;
	Handler h;
	std::string buffer;
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		buffer.assign(line); // parsed in place, as the tool does
		rapidjson::InsituStringStream in(buffer.data());
		if (reader.Parse<rapidjson::kParseInsituFlag>(in, h).IsError())
			state.SkipWithError("parse failed");
		benchmark::DoNotOptimize(h.f);
	}
}

#ifdef LOGINREC_HAVE_SIMDJSON
void parse_simdjson(benchmark::State &state)
{
	simdjson::ondemand::parser parser;
	simdjson::padded_string padded(line);
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		auto doc = parser.iterate(padded);
		Fields f;
		for (auto field : doc.get_object()) {
			std::string_view key = field.unescaped_key();
			if (key == "time")
				f.time = field.value().get_int64();
			else if (key == "line")
				f.line = field.value().get_string();
			else if (key == "name")
				f.name = field.value().get_string();
			else
				f.host = field.value().get_string();
		}
		benchmark::DoNotOptimize(f);
	}
}
BENCHMARK(parse_simdjson);
#endif

void write_nlohmann(benchmark::State &state)
{
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		nlohmann::ordered_json j;
		j["line"] = loginrec::escape("pts/42");
		j["name"] = loginrec::escape("user3");
		j["host"] = loginrec::escape("host.example.org");
		j["time"] = 1797955757;
		std::string out = j.dump();
		benchmark::DoNotOptimize(out.data());
	}
}

void write_rapidjson(benchmark::State &state)
{
	rapidjson::StringBuffer out;
	std::string shown;
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		out.Clear();
		rapidjson::Writer<rapidjson::StringBuffer> w(out);
		w.StartObject();
		for (auto [key, value] :
		    {std::pair{"line", "pts/42"}, std::pair{"name", "user3"},
		        std::pair{"host", "host.example.org"}}) {
			shown.clear();
			loginrec::append_escaped(shown, value);
			w.Key(key);
			w.String(shown.data(),
			    static_cast<rapidjson::SizeType>(shown.size()));
		}
		w.Key("time");
		w.Int64(1797955757);
		w.EndObject();
		benchmark::DoNotOptimize(out.GetString());
	}
}

void write_direct(benchmark::State &state)
{
	char out[512];
	const char line_field[8] = {'p', 't', 's', '/', '4', '2'};
	const char name_field[8] = {'u', 's', 'e', 'r', '3'};
	const char host_field[16] = {'h', 'o', 's', 't', '.', 'e', 'x', 'a',
	    'm', 'p', 'l', 'e', '.', 'o', 'r', 'g'};
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		char *end = out;
		auto put = [&end](std::string_view s) {
			end = std::copy(s.begin(), s.end(), end);
		};
		put(R"({"line":")");
		end = loginrec::put_json_escaped(
		    end, {line_field, strnlen(line_field, 8)});
		put(R"(","name":")");
		end = loginrec::put_json_escaped(
		    end, {name_field, strnlen(name_field, 8)});
		put(R"(","host":")");
		end = loginrec::put_json_escaped(
		    end, {host_field, strnlen(host_field, 16)});
		put(R"(","time":)");
		end =
		    std::to_chars(end, end + 20, std::int64_t{1797955757}).ptr;
		put("}\n");
		benchmark::DoNotOptimize(out);
		benchmark::ClobberMemory();
	}
}

// The lines, in a file in memory.
int intake_file()
{
	static const int fd = [] {
		int file = memfd_create("intake", 0);
		std::string lines;
		for (int i = 0; i < intake_lines; i++)
			lines += (i % 100 == 0 ? escaped_line : line) + "\n";
		if (file < 0 ||
		    write(file, lines.data(), lines.size()) !=
		        static_cast<ssize_t>(lines.size()))
			std::abort();
		return file;
	}();
	return fd;
}

void intake(benchmark::State &state, loginrec::Batches batches)
{
	int fd = intake_file();
	for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
		lseek(fd, 0, SEEK_SET);
		loginrec::JsonRecords records(fd, "intake", batches);
		int made = 0;
		while (records.next(recordio::ByteOrder::native) != nullptr)
			made++;
		if (made != intake_lines)
			state.SkipWithError("not every line made a record");
		benchmark::DoNotOptimize(made);
	}
	state.SetItemsProcessed(state.iterations() * intake_lines);
}
BENCHMARK_CAPTURE(intake, in_batches, loginrec::Batches::where_built);
BENCHMARK_CAPTURE(intake, one_at_a_time, loginrec::Batches::never);

BENCHMARK(parse_nlohmann);
BENCHMARK(parse_rapidjson);
BENCHMARK(write_nlohmann);
BENCHMARK(write_rapidjson);
BENCHMARK(write_direct);

} // namespace

BENCHMARK_MAIN();
