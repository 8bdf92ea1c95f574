// sessions: the login history paired into sessions, newest first as
// last(1) prints them, read from the end of the file so that memory does
// not grow with it.  Oldest first spools the same sessions to an
// unlinked temporary file and reads that backwards.
#include "commands/sessions.hpp"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "base/file.hpp"
#include "base/output.hpp"
#include "input/blocks.hpp"
#include "input/history.hpp"
#include "text/session_text.hpp"

namespace loginrec {
namespace {

// A session as the spool holds it: its fields back to back, as this
// process has them, with no padding, whose bytes nothing has set.
constexpr std::size_t spooled_size =
    sizeof(recordio::Bytes) + 2 * sizeof(std::int64_t) + 3;

template <typename T> char *put_bytes(char *out, const T &value)
{
	static_assert(std::is_trivially_copyable_v<T>);
	std::memcpy(out, &value, sizeof value);
	return out + sizeof value;
}

template <typename T> const char *take_bytes(const char *in, T &value)
{
	static_assert(std::is_trivially_copyable_v<T>);
	std::memcpy(&value, in, sizeof value);
	return in + sizeof value;
}

void put_spooled(Output &out, const Session &s)
{
	char *at = out.room(spooled_size);
	at = put_bytes(at, s.record);
	at = put_bytes(at, s.login);
	at = put_bytes(at, s.end_time);
	at = put_bytes(at, s.end);
	at = put_bytes(at, s.event);
	out.wrote(put_bytes(at, s.system));
}

Session take_spooled(const char *at)
{
	Session s;
	at = take_bytes(at, s.record);
	at = take_bytes(at, s.login);
	at = take_bytes(at, s.end_time);
	at = take_bytes(at, s.end);
	at = take_bytes(at, s.event);
	take_bytes(at, s.system);
	return s;
}

const ReadingHelp help = {"sessions",
    "Only sessions that last until TIME or later",
    "Only sessions that began by TIME",
    "History files, oldest first, or - for standard input"};

} // namespace

CLI::App *add_sessions_command(CLI::App &app, SessionsOptions &options)
{
	CLI::App *cmd = app.add_subcommand("sessions",
	    std::string("Pair the records of a login history into sessions, "
	                "from its end back (default FILE: ") +
	        history_path + ")");
	cmd->add_flag("--json", options.json, "One JSON object per session");
	cmd->add_flag("--reverse", options.reverse, "Oldest login first");
	add_reading_options(*cmd, options.reading, help);
	SessionFilter &f = options.filter;
	add_time_option(*cmd, "-p,--present", f.present,
	    "Only sessions open at TIME", options.reading.table.local,
	    Bound::upper);
	add_count_option(*cmd, "-n,--limit", options.limit,
	    "Only the first N sessions of the output");
	CLI::Option *no_system = cmd->add_flag_callback(
	    "--no-system",
	    [&f] { f.system = SessionFilter::SystemRows::left_out; },
	    "Leave out the system's rows: reboots, shutdowns, changes of run "
	    "level and of the clock (not with --system)");
	cmd->add_flag_callback(
	       "--system",
	       [&f] { f.system = SessionFilter::SystemRows::alone; },
	       "Show only the system's rows (not with --no-system)")
	    ->excludes(no_system);
	add_max_copy(*cmd, options.reading.max_copy);
	add_reading_files(*cmd, options.reading, help);
	return cmd;
}

Outcome sessions(const SessionsOptions &options)
{
	const ReadingOptions &reading = options.reading;
	History history(
	    "sessions", reading.files, reading.no_layout_check, reading.order,
	    reading.max_copy);
	SessionPrinter printer(
	    {options.json, !reading.table.no_header, reading.table.local});
	printer.header();
	std::size_t count = 0;
	auto limit_reached = [&] {
		return printer.failed() ||
		    (options.limit && count >= *options.limit);
	};
	HistorySessions history_sessions(history);
	FileDescriptor spool;
	std::optional<Output> spool_out;
	std::int64_t spooled = 0;
	if (options.reverse) {
		spool = open_temporary_file();
		spool_out.emplace(spool.get());
	}
	while (!limit_reached()) {
		if (history_sessions.next() == nullptr)
			break;
		const std::optional<Session> &s = history_sessions.session();
		if (!s ||
		    !shown(*s, options.filter, reading.fields, reading.window))
			continue;
		if (spool_out) {
			put_spooled(*spool_out, *s);
			spooled++;
			continue;
		}
		printer.session(*s);
		count++;
	}
	if (spool_out) {
		if (!spool_out->finish())
			fail_system("temporary file", spool_out->error());
		RecordsBackward back(spool.get(), 0,
		    spooled * static_cast<std::int64_t>(spooled_size),
		    spooled_size);
		while (!limit_reached()) {
			const char *entry = back.previous("temporary file");
			if (entry == nullptr)
				break;
			printer.session(take_spooled(entry));
			count++;
		}
	}
	finish_standard_output(printer.out());
	return Outcome::ok;
}

} // namespace loginrec
