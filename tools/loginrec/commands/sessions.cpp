// sessions: the login history paired into sessions, newest first as
// last(1) prints them, read from the end of the file so that memory does
// not grow with it.  Oldest first spools the same sessions to an
// unlinked temporary file and reads that backwards.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <memory>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <type_traits>
#include <unistd.h>

#include "input/backwards.hpp"
#include "input/history.hpp"
#include "input/byte_order.hpp"
#include "commands/sessions.hpp"
#include "base/io.hpp"
#include "base/messages.hpp"
#include "rules/pairing.hpp"
#include "input/reader_rules.hpp"
#include "text/session_text.hpp"

namespace loginrec {
namespace {

bool wanted(const Session &s, const SessionFilter &f)
{
	using Rows = SessionFilter::SystemRows;
	if ((s.system && f.system == Rows::left_out) ||
	    (!s.system && f.system == Rows::alone))
		return false;
	if (!f.fields.matches(reinterpret_cast<const char *>(s.record.data())))
		return false;
	// An event is an instant: inside the window or not, never present.
	if (s.event)
		return !f.present && (!f.since || s.login >= *f.since) &&
		    (!f.until || s.login <= *f.until);
	bool open = s.end == End::open || s.end == End::running;
	if (f.present &&
	    (s.login > *f.present || (!open && *f.present >= s.end_time)))
		return false;
	return (!f.until || s.login <= *f.until) &&
	    (!f.since || open || s.end_time >= *f.since);
}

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

int open_spool()
{
	const char *dir = std::getenv("TMPDIR");
	std::string name =
	    std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
	    "/loginrec-sessions-XXXXXX";
	int fd = ::mkostemp(name.data(), O_CLOEXEC);
	if (fd < 0)
		fail_system(
		    "temporary file in " + name.substr(0, name.rfind('/')),
		    errno);
	// Unlinked at once: nothing is left behind, whatever stops the tool.
	::unlink(name.c_str());
	return fd;
}

} // namespace

CLI::App *add_sessions_command(CLI::App &app, SessionsOptions &options)
{
	CLI::App *cmd = app.add_subcommand("sessions",
	    std::string("Pair the records of a login history into sessions, "
	                "from its end back (default FILE: ") +
	        history_path + ")");
	cmd->add_flag("--json", options.json, "One JSON object per session");
	cmd->add_flag("--reverse", options.reverse, "Oldest login first");
	add_table_flags(*cmd, options.table);
	add_layout_check(*cmd, options.no_layout_check);
	add_byte_order(*cmd, options.order);
	SessionFilter &f = options.filter;
	add_field_filters(*cmd, f.fields, "sessions");
	const bool &local = options.table.local;
	add_time_option(*cmd, "-s,--since", f.since,
	    "Only sessions that last until TIME or later", local, Bound::lower);
	add_time_option(*cmd, "-t,--until", f.until,
	    "Only sessions that began by TIME", local, Bound::upper);
	refuse_inverted_window(*cmd, f.since, f.until, local);
	add_time_option(*cmd, "-p,--present", f.present,
	    "Only sessions open at TIME", local, Bound::upper);
	add_count_option(*cmd, "-n,--limit", f.limit,
	    "Only the first N sessions of the output");
	CLI::Option *no_system = cmd->add_flag_callback(
	    "--no-system",
	    [&f] { f.system = SessionFilter::SystemRows::left_out; },
	    "Leave out reboots, shutdowns and changes of the clock (not with "
	    "--system)");
	cmd->add_flag_callback(
	       "--system",
	       [&f] { f.system = SessionFilter::SystemRows::alone; },
	       "Show only reboots, shutdowns and changes of the clock (not "
	       "with --no-system)")
	    ->excludes(no_system);
	add_files(*cmd, "FILE", options.files,
	    "History files, oldest first, or - for standard input");
	return cmd;
}

Outcome sessions(const SessionsOptions &options)
{
	History history(options.files, options.no_layout_check, options.order);

	SessionPrinter printer(options);
	printer.header();
	std::size_t shown = 0;
	auto limit_reached = [&] {
		return printer.failed() ||
		    (options.filter.limit && shown >= *options.filter.limit);
	};
	HistorySessions history_sessions(history);
	std::optional<Descriptor> spool;
	std::optional<Output> spool_out;
	std::int64_t spooled = 0;
	if (options.reverse) {
		spool.emplace(open_spool());
		spool_out.emplace(spool->get());
	}
	while (!limit_reached()) {
		if (history_sessions.next() == nullptr)
			break;
		const std::optional<Session> &s = history_sessions.session();
		if (!s || !wanted(*s, options.filter))
			continue;
		if (spool_out) {
			put_spooled(*spool_out, *s);
			spooled++;
			continue;
		}
		printer.session(*s);
		shown++;
	}
	if (spool_out) {
		if (!spool_out->finish())
			fail_system("temporary file", spool_out->error());
		Backwards back(spool->get(), 0,
		    spooled * static_cast<std::int64_t>(spooled_size),
		    spooled_size);
		while (!limit_reached()) {
			const char *entry = back.previous("temporary file");
			if (entry == nullptr)
				break;
			printer.session(take_spooled(entry));
			shown++;
		}
	}
	if (!printer.finish())
		fail_system("standard output", printer.error());
	return Outcome::ok;
}

} // namespace loginrec
