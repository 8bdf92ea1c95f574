// Writes each fuzzer's seed corpus into a directory of its own under DIR:
// for the cursor, a few short histories that reach each part of it, in
// the fuzzer's input encoding; for the tool, a few inputs of each kind
// it parses, good and bad.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cursor_input.hpp"
#include "cursor_model.hpp"
#include "recordio/record_files.hpp"

namespace {

using namespace cursor_input;

std::string records(int n)
{
	std::vector<recordio::Record> rs;
	rs.reserve(static_cast<std::size_t>(n));
	for (int i = 0; i < n; i++)
		rs.push_back({"tty" + std::to_string(i), "user", "host",
		    1797955757 + i});
	return recordio::encode_file(rs);
}

std::string input(const std::string &a, const std::string &b,
    const std::vector<std::uint8_t> &ops)
{
	std::string out;
	out += static_cast<char>(a.size());
	out += a;
	out += static_cast<char>(b.size());
	out += b;
	out.append(ops.begin(), ops.end());
	return out;
}

std::uint8_t name(model::Name n)
{
	return static_cast<std::uint8_t>(n);
}

// A string literal with the zero bytes inside it.
template <std::size_t n> std::string literal(const char (&text)[n])
{
	return std::string(text, n - 1);
}

void write_corpus(const std::string &dir, const std::vector<std::string> &seeds)
{
	std::filesystem::create_directories(dir);
	for (std::size_t i = 0; i < seeds.size(); i++)
		std::ofstream(
		    dir + "/seed-" + std::to_string(i), std::ios::binary)
		    << seeds[i];
}

std::vector<std::string> make_inputs()
{
	return {
	    std::string(
	        R"({"line":"tty1","name":"alice","host":"","time":1})") +
	        "\n" + R"({"line":"pts/0","name":"bob","host":"h","time":2})" +
	        "\n",
	    std::string("{\n  \"line\": \"pts/1\",\n  \"name\": \"carol\",\n") +
	        "  \"time\": -5\n}\n" +
	        R"({"name":"\\x1b[31m\\x5c"} {"host":"\u00e9"})",
	    R"({"line":"ttyABCDE","name":"longname","host":"host.example.com"})",
	    R"({"time":1.5} {"name":"ninechars"} [1,2] {"user":"x"})",
	    literal("\xef\xbb\xbf{\"name\":\"a\"}\0junk"),
	    "{\"name\":" + std::string(70, '[') + std::string(70, ']') + "}",
	    // 0xff and a count: that many KiB of spaces, to the make
	    // fuzzer; 32 KiB within the limit on a value, 70 past it.
	    literal("{\"name\":\"a\",\xff\x20\"time\":1}\n"),
	    literal("{\"name\":\"a\",\xff\x46\"time\":1}\n"),
	};
}

// Sessions fuzzer inputs: two option bytes, a limit or time byte, then
// pairs of (what, time step): what % 5 the line, what / 5 % 7 the name.
std::vector<std::string> session_histories()
{
	auto history = [](std::uint8_t flags,
	                   std::initializer_list<std::uint8_t> steps) {
		std::string out = {static_cast<char>(flags), 3, 0};
		for (std::uint8_t b : steps)
			out += static_cast<char>(b);
		return out;
	};
	// line tty1 = 0, pts/0 = 1, ~ = 3; name alice = 5, "" = 0, reboot = 20.
	return {
	    history(0, {5, 10, 0, 10, 6, 5, 1, 20, 23, 30, 5, 40}),
	    history(1, {5, 1, 10, 2, 15, 3, 23, 4, 5, 5, 0, 6}),
	    history(32 | 8, {5, 10, 6, 10, 0, 10, 1, 10, 28, 10}),
	    history(64 | 16 | 2, {10, 1, 0, 1, 10, 1, 0, 200}),
	};
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: make_seeds DIR\n");
		return 2;
	}
	const std::vector<std::string> seeds = {
	    input(records(3), records(1),
	        {op_get, op_get, op_rewind, op_get, op_get, op_get, op_get,
	            op_get, op_end}),
	    input(records(2), records(5),
	        {op_get, op_choose, name(model::Name::b), op_get, op_get,
	            op_choose, name(model::Name::b), op_get}),
	    input(records(1), "",
	        {op_choose, name(model::Name::missing), op_get, op_choose,
	            name(model::Name::too_long), op_choose,
	            name(model::Name::ends_in_x), op_choose,
	            name(model::Name::empty), op_choose,
	            name(model::Name::longest), op_get}),
	    input(records(2) + "ragged", records(1),
	        {op_get, op_choose, name(model::Name::b), op_get, op_get,
	            op_get}),
	    input(records(1), records(2),
	        {op_get, op_append_part, 0, 7, op_get, op_get, op_append_whole,
	            0, 1}),
	    input(records(3), records(1),
	        {op_get, op_replace, 0, 40, op_get, op_get, op_get, op_get,
	            op_get}),
	    input(records(3), records(1),
	        {op_get, op_remove, 0, op_get, op_get, op_get, op_get, op_end,
	            op_get}),
	    input(records(2), records(2),
	        {op_get, op_truncate, 1, op_choose, name(model::Name::b),
	            op_get, op_end, op_get}),
	};
	write_corpus(std::string(argv[1]) + "/cursor", seeds);
	write_corpus(std::string(argv[1]) + "/make", make_inputs());
	write_corpus(std::string(argv[1]) + "/record_text",
	    {records(1), records(1) + "\x01",
	        literal("\x1b[2J\\\x9b\xff\"pw\0\0hst\r\n") +
	            std::string(20, '\x7f')});
	write_corpus(std::string(argv[1]) + "/text",
	    {"plain", "\\x1b\\\\", "2026-12-22T09:00:00+01:00", "2026-12-22",
	        "-62167219200", "253402300799",
	        std::string("\xff\xff\xff\x7f", 4)});
	write_corpus(std::string(argv[1]) + "/sessions", session_histories());
	return 0;
}
