// list: the records the reader hands out, as a table or as JSON lines.
#include <cerrno>
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

#include <utmp.h>

#include "input/byte_order.hpp"
#include "commands/list.hpp"
#include "base/io.hpp"
#include "base/messages.hpp"
#include "input/reader_rules.hpp"
#include "text/record_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

class Lister {
public:
	explicit Lister(const ListOptions &options)
	    : options_(options), out_(STDOUT_FILENO)
	{}

	// The byte order of the file whose records come next.
	void read_in(recordio::ByteOrder order) { order_ = order; }

	// Once, before the first file's records, when it is known to be
	// one that can be listed.
	void header()
	{
		if (std::exchange(headed_, true))
			return;
		if (!options_.json && !options_.table.no_header)
			out_.append(
			    "LINE      NAME      HOST              TIME\n");
	}

	void record(const char *bytes)
	{
		std::int64_t time = recordio::record_time(bytes, order_);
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
	bool wanted(const char *bytes, std::int64_t time) const
	{
		const Filter &f = options_.filter;
		return f.fields.matches(bytes) &&
		    (!f.since || time >= *f.since) &&
		    (!f.until || time <= *f.until);
	}

	void row(const char *bytes, std::int64_t time)
	{
		out_.wrote(put_record_row(
		    out_.room(longest_row), bytes, time, options_.table.local));
	}

	void json(const char *bytes, std::int64_t time)
	{
		out_.wrote(
		    put_record_json(out_.room(longest_json_line), bytes, time));
	}

	const ListOptions &options_;
	recordio::ByteOrder order_ = recordio::ByteOrder::native;
	Output out_;
	bool headed_ = false;
};

// Refuses, before anything is read, a file that could not be walked to
// an end: a device, a directory or a socket.
void refuse_unreadable(const RecordFile &file, bool no_layout_check)
{
	check_layout(file, no_layout_check);
	refuse_unreadable_kind(file);
}

// Hands every record to the lister, from the reader where it has the
// file, else from the descriptor by the reader's rules; the count of
// records handed.
std::size_t walk(const RecordFile &file, Lister &lister)
{
	std::size_t count = 0;
	if (point_reader_at(file)) {
		while (!lister.failed()) {
			const struct utmp *u = getutent();
			if (u == nullptr)
				break;
			count++;
			lister.record(reinterpret_cast<const char *>(u));
		}
		endutent();
		return count;
	}
	RecordStream records(file.descriptor());
	while (!lister.failed()) {
		const char *r = records.next();
		if (r == nullptr)
			break;
		count++;
		lister.record(r);
	}
	if (records.error() != 0)
		throw Failure(Outcome::file_error,
		    file.name() + ": read error after record " +
		        std::to_string(count) + ": " +
		        std::strerror(records.error()));
	if (records.left_over() != 0 && !lister.failed()) {
		if (!lister.finish())
			fail_system("standard output", lister.error());
		throw Failure(Outcome::file_error,
		    file.name() + ": " +
		        counted(static_cast<std::int64_t>(records.left_over()),
		            "byte", "bytes") +
		        " at the end make no whole record; " +
		        counted(static_cast<std::int64_t>(count), "record",
		            "records") +
		        " listed");
	}
	return count;
}

// The reader gives nothing of a regular file whose size it refuses,
// and cannot say why: the file's facts do.
void refuse_ragged(const RecordFile &file)
{
	const FileFacts &facts = file.facts();
	if (facts.kind != FileKind::regular)
		return;
	if (auto why = facts.refusal())
		throw Failure(Outcome::file_error, file.name() + ": " + *why);
}

void explain_early_stop(const RecordFile &file, std::size_t count)
{
	const FileFacts &before = file.facts();
	if (before.kind != FileKind::regular)
		return;
	auto read = static_cast<std::int64_t>(count * layout::record_size);
	if (read >= before.length())
		return;
	std::optional<std::int64_t> now = file.size_now();
	if (now && *now < before.size)
		throw Failure(Outcome::file_error,
		    file.name() + ": the file shrank while it was read; " +
		        counted(static_cast<std::int64_t>(count), "record",
		            "records") +
		        " listed");
	throw Failure(Outcome::file_error,
	    file.name() + ": read error after record " + std::to_string(count));
}

} // namespace

CLI::App *add_list_command(CLI::App &app, ListOptions &options)
{
	CLI::App *cmd = app.add_subcommand(
	    "list", "Print the records of FILE (default: " _PATH_UTMP ")");
	cmd->add_flag("--json", options.json, "One JSON object per record");
	add_table_flags(*cmd, options.table);
	add_layout_check(*cmd, options.no_layout_check);
	cmd->add_flag("--all", options.all, "Show free slots (empty name) too");
	add_byte_order(*cmd, options.order);
	add_field_filters(*cmd, options.filter.fields, "records");
	const bool &local = options.table.local;
	add_time_option(*cmd, "-s,--since", options.filter.since,
	    "Only records from TIME on", local, Bound::lower);
	add_time_option(*cmd, "-t,--until", options.filter.until,
	    "Only records up to TIME", local, Bound::upper);
	refuse_inverted_window(*cmd, options.filter.since, options.filter.until, local);
	add_files(*cmd, "FILE", options.files,
	    "Record files, listed in turn, or - for standard input");
	return cmd;
}

// Lists one file's records; a failure stops the listing, with the rest
// of the files unread.
void list_file(
    const std::string &path, const ListOptions &options, Lister &lister)
{
	check_reader_name(path);
	RecordFile file(path);
	refuse_unreadable(file, options.no_layout_check);
	refuse_ragged(file);
	lister.header();
	lister.read_in(order_to_read(file, options.order));
	std::size_t count = walk(file, lister);
	if (lister.failed())
		return;
	explain_early_stop(file, count);
}

Outcome list(const ListOptions &options)
{
	std::vector<std::string> files = options.files;
	if (files.empty())
		files.emplace_back(_PATH_UTMP);
	Lister lister(options);
	for (const std::string &path : files) {
		try {
			list_file(path, options, lister);
		} catch (const Failure &) {
			// What was listed before the failure is shown first.
			(void)lister.finish();
			throw;
		}
		if (lister.failed())
			break;
	}
	if (!lister.finish())
		fail_system("standard output", lister.error());
	return Outcome::ok;
}

} // namespace loginrec
