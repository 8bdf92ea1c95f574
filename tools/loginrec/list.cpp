#include <cstdint>
#include <algorithm>
#include <charconv>
#include <string>
#include <unistd.h>

#include <utmp.h>

#include "commands.hpp"
#include "diagnose.hpp"
#include "fields.hpp"
#include "output.hpp"

namespace loginrec {
namespace {

constexpr std::size_t longest_row = 4 * sizeof(utmp::ut_line) +
    4 * sizeof(utmp::ut_name) + 4 * sizeof(utmp::ut_host) + std::size_t{3} * 2 +
    longest_time + 1;
constexpr std::size_t longest_json = 64 + 5 * sizeof(utmp::ut_line) +
    5 * sizeof(utmp::ut_name) + 5 * sizeof(utmp::ut_host) + longest_time;

// Pads a cell that started at start to width, then the gap; a longer
// cell pushes the rest of its row to the right.
char *pad(const char *start, char *end, std::size_t width)
{
	auto shown = static_cast<std::size_t>(end - start);
	std::size_t spaces = shown < width ? width - shown + 2 : 2;
	return std::fill_n(end, spaces, ' ');
}

class Lister {
public:
	explicit Lister(const ListOptions &options)
	    : options_(options), out_(STDOUT_FILENO)
	{}

	void header()
	{
		if (!options_.json)
			out_.append(
			    "LINE      NAME      HOST              TIME\n");
	}

	void record(const struct utmp &u)
	{
		std::int64_t time = recordio::load_time(
		    reinterpret_cast<const unsigned char *>(&u.ut_time),
		    options_.order);
		if (!wanted(u, time))
			return;
		if (options_.json)
			json(u, time);
		else if (options_.all || u.ut_name[0] != '\0')
			row(u, time);
	}

	bool finish() { return out_.finish(); }
	int error() const { return out_.error(); }

private:
	bool wanted(const struct utmp &u, std::int64_t time) const
	{
		const Filter &f = options_.filter;
		return (!f.line ||
		           *f.line ==
		               field_bytes(u.ut_line, sizeof u.ut_line)) &&
		    (!f.name ||
		        *f.name == field_bytes(u.ut_name, sizeof u.ut_name)) &&
		    (!f.since || time >= *f.since) &&
		    (!f.until || time <= *f.until);
	}

	void row(const struct utmp &u, std::int64_t time)
	{
		char *start = out_.room(longest_row);
		char *end = pad(start,
		    put_escaped_field(start, u.ut_line, sizeof u.ut_line),
		    sizeof u.ut_line);
		start = end;
		end = pad(start,
		    put_escaped_field(start, u.ut_name, sizeof u.ut_name),
		    sizeof u.ut_name);
		start = end;
		end = pad(start,
		    put_escaped_field(start, u.ut_host, sizeof u.ut_host),
		    sizeof u.ut_host);
		end = put_time(end, time);
		*end++ = '\n';
		out_.wrote(end);
	}

	// The fields are escaped to printable ASCII first, so a JSON string
	// needs only its quotes and backslashes escaped.
	void json(const struct utmp &u, std::int64_t time)
	{
		char *end = put(out_.room(longest_json), R"({"line":")");
		end = put_json_field(end, u.ut_line, sizeof u.ut_line);
		end = put(end, R"(","name":")");
		end = put_json_field(end, u.ut_name, sizeof u.ut_name);
		end = put(end, R"(","host":")");
		end = put_json_field(end, u.ut_host, sizeof u.ut_host);
		end = put(end, R"(","time":)");
		end = std::to_chars(end, end + longest_time, time).ptr;
		end = put(end, "}\n");
		out_.wrote(end);
	}

	const ListOptions &options_;
	Output out_;
};

// Says why the reader gave nothing, or nothing when the file simply
// holds no records.
bool explain_empty(const std::string &path)
{
	FileFacts facts = inspect(path);
	if (auto why = facts.refusal()) {
		complain(path + ": " + *why);
		return true;
	}
	if (facts.size != 0) {
		complain(path + ": read error");
		return true;
	}
	return false;
}

} // namespace

int list(const ListOptions &options)
{
	std::string path = options.file.empty() ? _PATH_UTMP : options.file;
	if (!options.file.empty() && utmpname(options.file.c_str()) == 0) {
		complain(path + ": " + name_refused);
		return 1;
	}

	Lister lister(options);
	lister.header();
	std::size_t count = 0;
	while (const struct utmp *u = getutent()) {
		count++;
		lister.record(*u);
	}
	endutent();

	if (count == 0 && explain_empty(path))
		return 1;
	if (!lister.finish()) {
		complain_errno("standard output", lister.error());
		return 1;
	}
	return 0;
}

} // namespace loginrec
