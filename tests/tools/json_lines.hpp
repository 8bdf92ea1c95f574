// The JSON lines a command printed, each parsed.
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// Json is nlohmann::ordered_json where the order of members matters.
template <typename Json = nlohmann::json>
std::vector<Json> json_lines(const std::string &out)
{
	std::vector<Json> lines;
	std::istringstream in(out);
	for (std::string line; std::getline(in, line);)
		lines.push_back(Json::parse(line));
	return lines;
}

} // namespace test
