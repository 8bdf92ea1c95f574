#include <cstdint>
#include <rapidjson/writer.h>
#include <string>
#include <unistd.h>

#include <utmp.h>

#include "commands.hpp"
#include "diagnose.hpp"
#include "fields.hpp"
#include "output.hpp"

namespace loginrec {
namespace {

// rapidjson's writer, writing into the output's line buffer.
struct TextSink {
	using Ch = char;
	std::string *text;
	void Put(char c) { text->push_back(c); }
	void Flush() {}
};

class Lister {
public:
	Lister(const ListOptions &options)
	    : options_(options), out_(STDOUT_FILENO)
	{}

	void header()
	{
		if (!options_.json)
			row("LINE", "NAME", "HOST",
			    [&] { out_.text() += "TIME"; });
	}

	void record(const struct utmp &u)
	{
		auto line = field_bytes(u.ut_line, sizeof u.ut_line);
		auto name = field_bytes(u.ut_name, sizeof u.ut_name);
		std::int64_t time = recordio::load_time(
		    reinterpret_cast<const unsigned char *>(&u.ut_time),
		    options_.order);
		if (!wanted(line, name, time))
			return;
		auto host = field_bytes(u.ut_host, sizeof u.ut_host);
		if (options_.json)
			json(line, name, host, time);
		else if (options_.all || !name.empty())
			row(line, name, host,
			    [&] { append_time(out_.text(), time); });
	}

	bool finish() { return out_.finish(); }
	int error() const { return out_.error(); }

private:
	bool wanted(std::string_view line, std::string_view name,
	    std::int64_t time) const
	{
		const Filter &f = options_.filter;
		return (!f.line || *f.line == line) &&
		    (!f.name || *f.name == name) &&
		    (!f.since || time >= *f.since) &&
		    (!f.until || time <= *f.until);
	}

	// Columns as wide as the fields; a longer escaped field pushes the
	// rest of its row to the right.
	template <typename Time>
	void row(std::string_view line, std::string_view name,
	    std::string_view host, Time append_time_column)
	{
		std::string &text = out_.text();
		cell(text, line, sizeof(utmp::ut_line));
		cell(text, name, sizeof(utmp::ut_name));
		cell(text, host, sizeof(utmp::ut_host));
		append_time_column();
		text += '\n';
		out_.done();
	}

	static void cell(
	    std::string &text, std::string_view bytes, std::size_t width)
	{
		std::size_t start = text.size();
		append_escaped(text, bytes);
		std::size_t shown = text.size() - start;
		text.append(shown < width ? width - shown + 2 : 2, ' ');
	}

	void json(std::string_view line, std::string_view name,
	    std::string_view host, std::int64_t time)
	{
		TextSink sink{&out_.text()};
		writer_.Reset(sink);
		writer_.StartObject();
		string_member("line", line);
		string_member("name", name);
		string_member("host", host);
		writer_.Key("time");
		writer_.Int64(time);
		writer_.EndObject();
		out_.text() += '\n';
		out_.done();
	}

	void string_member(const char *key, std::string_view bytes)
	{
		shown_.clear();
		append_escaped(shown_, bytes);
		writer_.Key(key);
		writer_.String(shown_.data(),
		    static_cast<rapidjson::SizeType>(shown_.size()));
	}

	const ListOptions &options_;
	Output out_;
	std::string shown_;
	rapidjson::Writer<TextSink> writer_;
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
