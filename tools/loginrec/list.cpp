// list: the records the reader hands out, as a table or as JSON lines.
#include <cstdint>
#include <string>
#include <unistd.h>

#include <utmp.h>

#include "commands.hpp"
#include "io.hpp"
#include "messages.hpp"
#include "reader_rules.hpp"
#include "record_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// Filters records and writes them to standard output in the chosen form. A failed write shows only
// through failed(), finish() and error(), so the caller must ask. The options are held by
// reference and must outlive the Lister.
class Lister {
public:
	explicit Lister(const ListOptions &options)
	    : options_(options), out_(STDOUT_FILENO)
	{}

	void header()
	{
		if (!options_.json && !options_.table.no_header)
			out_.append(
			    "LINE      NAME      HOST              TIME\n");
	}

	void record(const char *bytes)
	{
		std::int64_t time =
		    recordio::record_time(bytes, options_.order);
		// The filter holds for both forms. A record with an empty name is then left out of the
		// table unless all is set, but is kept in JSON.
		if (!wanted(bytes, time))
			return;
		if (options_.json)
			json(bytes, time);
		else if (options_.all ||
		    !recordio::field_view(bytes, layout::name).empty())
			row(bytes, time);
	}

	bool finish() { return out_.finish(); }
	bool failed() const { return out_.failed(); }
	int error() const { return out_.error(); }

private:
	// A condition that is not set lets the record pass. Both time limits are inclusive: with since
	// 100 and until 200, times 100 and 200 both pass.
	bool wanted(const char *bytes, std::int64_t time) const
	{
		const Filter &f = options_.filter;
		return (!f.line ||
		           *f.line ==
		               recordio::field_view(bytes, layout::line)) &&
		    (!f.name ||
		        *f.name == recordio::field_view(bytes, layout::name)) &&
		    (!f.since || time >= *f.since) &&
		    (!f.until || time <= *f.until);
	}

	void row(const char *bytes, std::int64_t time)
	{
		// The row is built straight in the output buffer, so room for the longest one is asked for
		// first, and wrote() is then told where it ended.
		out_.wrote(put_record_row(
		    out_.room(longest_row), bytes, time, options_.table.local));
	}

	void json(const char *bytes, std::int64_t time)
	{
		out_.wrote(
		    put_record_json(out_.room(longest_json_line), bytes, time));
	}

	const ListOptions &options_;
	Output out_;
};

// Refuses, before the reader sees it, a file it could not walk to an
// end: a device, a directory or a socket.
FileFacts readable_file(const std::string &path, bool no_layout_check)
{
	FileFacts facts = reader_file(path, no_layout_check);
	if (!facts.readable_as_records())
		throw Failure(Outcome::file_error,
		    path + ": " + describe(facts.kind) +
		        ", not a regular file or FIFO");
	return facts;
}

// The reader stops at the end of the file, at a refusal and at a
// failure alike; the file's facts from before tell them apart.
void explain_refusal(
    const std::string &path, const FileFacts &before, std::size_t count)
{
	// Only a regular file has a size to judge by, and once a record has come out the reader cannot
	// have refused the file.
	if (before.kind != FileKind::regular || count != 0)
		return;
	if (auto why = before.refusal())
		throw Failure(Outcome::file_error, path + ": " + *why);
}

void explain_early_stop(
    const std::string &path, const FileFacts &before, std::size_t count)
{
	if (before.kind != FileKind::regular)
		return;
	// count is of records read, whether or not the filter let them through. With 384-byte records
	// and a size of 1920, a stop after 3 gives 1152 and is early; one after 5 gives 1920 and is
	// the end.
	auto read = static_cast<std::int64_t>(count * layout::record_size);
	if (read >= before.size)
		return;
	FileFacts now = inspect(path);
	// A file that is smaller now explains the stop, so it earns a complaint and list still
	// succeeds; otherwise the stop counts as a read error.
	if (now.open_error.empty() && now.size < before.size) {
		complain(path + ": the file shrank while it was read; " +
		    counted(
		        static_cast<std::int64_t>(count), "record", "records") +
		    " listed");
		return;
	}
	throw Failure(Outcome::file_error,
	    path + ": read error after record " + std::to_string(count));
}

} // namespace

Outcome list(const ListOptions &options)
{
	std::string path = options.file.empty() ? _PATH_UTMP : options.file;
	// This also points getutent() at path, so it must come before the loop. The facts date from
	// before the first read, as both checks after the loop need.
	FileFacts facts = readable_file(path, options.no_layout_check);

	Lister lister(options);
	lister.header();
	std::size_t count = 0;
	while (!lister.failed()) {
		const struct utmp *u = getutent();
		if (u == nullptr)
			break;
		count++;
		lister.record(reinterpret_cast<const char *>(u));
	}
	endutent();

	explain_refusal(path, facts, count);
	// A failed write ends the loop early too; throwing for it here keeps explain_early_stop() from
	// calling it a read error.
	if (!lister.finish())
		fail_system("standard output", lister.error());
	explain_early_stop(path, facts, count);
	return Outcome::ok;
}

} // namespace loginrec
