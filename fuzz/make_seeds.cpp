// Writes the cursor fuzzer's seed corpus: a few short histories that
// reach each part of the cursor, in the fuzzer's input encoding.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cursor_input.hpp"
#include "cursor_model.hpp"
#include "record_files.hpp"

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
	std::filesystem::create_directories(argv[1]);
	for (std::size_t i = 0; i < seeds.size(); i++) {
		std::string path =
		    std::string(argv[1]) + "/seed-" + std::to_string(i);
		std::ofstream(path, std::ios::binary) << seeds[i];
	}
	return 0;
}
