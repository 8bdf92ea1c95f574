#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <utmp.h>

#include "commands.hpp"
#include "diagnose.hpp"
#include "fields.hpp"

namespace loginrec {
namespace {

using Row = std::array<std::string, 4>;

// The record's fields as shown, escaped, and its time read in order.
struct Shown {
	std::string line, name, host;
	std::int64_t time;
};

Shown shown(const struct utmp &u, recordio::ByteOrder order)
{
	return {escape(field_bytes(u.ut_line, sizeof u.ut_line)),
	    escape(field_bytes(u.ut_name, sizeof u.ut_name)),
	    escape(field_bytes(u.ut_host, sizeof u.ut_host)),
	    recordio::load_time(
	        reinterpret_cast<const unsigned char *>(&u.ut_time), order)};
}

Row row_of(const Shown &r)
{
	return {r.line, r.name, r.host, format_time(r.time)};
}

void print_json(const Shown &r)
{
	nlohmann::ordered_json j;
	j["line"] = r.line;
	j["name"] = r.name;
	j["host"] = r.host;
	j["time"] = r.time;
	fmt::print("{}\n", j.dump());
}

void print_table(const std::vector<Row> &rows)
{
	const Row header = {"LINE", "NAME", "HOST", "TIME"};
	std::array<std::size_t, 3> width{};
	for (std::size_t c = 0; c < width.size(); c++) {
		width[c] = header[c].size();
		for (const Row &r : rows)
			width[c] = std::max(width[c], r[c].size());
	}
	auto print_row = [&](const Row &r) {
		fmt::print("{:<{}}  {:<{}}  {:<{}}  {}\n", r[0], width[0], r[1],
		    width[1], r[2], width[2], r[3]);
	};
	print_row(header);
	for (const Row &r : rows)
		print_row(r);
}

// Says why the reader gave nothing, or nothing when the file simply
// holds no records.
bool explain_empty(const std::string &path)
{
	FileFacts facts = inspect(path);
	if (auto why = facts.refusal()) {
		fmt::print(stderr, "loginrec: {}: {}\n", escape(path), *why);
		return true;
	}
	if (facts.size != 0) {
		fmt::print(stderr, "loginrec: {}: read error\n", escape(path));
		return true;
	}
	return false;
}

} // namespace

int list(const ListOptions &options)
{
	std::string path = options.file.empty() ? _PATH_UTMP : options.file;
	if (!options.file.empty() && utmpname(options.file.c_str()) == 0) {
		fmt::print(
		    stderr, "loginrec: {}: {}\n", escape(path), name_refused);
		return 1;
	}

	std::size_t count = 0;
	std::vector<Row> rows;
	while (const struct utmp *u = getutent()) {
		count++;
		if (options.json)
			print_json(shown(*u, options.order));
		else if (options.all || u->ut_name[0] != '\0')
			rows.push_back(row_of(shown(*u, options.order)));
	}
	endutent();

	if (count == 0 && explain_empty(path))
		return 1;
	if (!options.json)
		print_table(rows);
	return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace loginrec
