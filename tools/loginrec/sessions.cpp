// sessions: the login history paired into sessions, newest first as
// last(1) prints them, read from the end of the file so that memory does
// not grow with it.  Oldest first spools the same sessions to an
// unlinked temporary file and reads that backwards.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include <utmp.h>

#include "commands.hpp"
#include "escape.hpp"
#include "foreign_layout.hpp"
#include "io.hpp"
#include "messages.hpp"
#include "pairing.hpp"
#include "reader_rules.hpp"
#include "table.hpp"
#include "time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// The units of a file read from its end, last first, in large blocks.
class Backwards {
public:
	// size should be a whole number of units: refill counts what a block holds by division. The
	// descriptor is only borrowed, and the one buffer serves every read.
	Backwards(int fd, std::int64_t size, std::size_t unit)
	    : fd_(fd), unit_(unit), next_end_(size),
	      buffer_(unit * units_per_block)
	{}

	// The unit before the one handed out last; null at the start.
	// Throws a file_error Failure, saying which, when a read fails.
	const char *previous(const std::string &what)
	{
		// A refill overwrites the buffer, so a pointer handed out earlier must not be used after
		// the next call.
		if (held_ == 0 && !refill(what))
			return nullptr;
		held_--;
		return buffer_.data() + held_ * unit_;
	}

private:
	static constexpr std::size_t units_per_block = 1638;

	// Loads the block that ends at next_end_: blocks come last first, while units inside one keep
	// their file order. Of 4000 units, the reads take 2362 to 3999, then 724 to 2361, then 0 to
	// 723.
	bool refill(const std::string &what)
	{
		if (next_end_ == 0)
			return false;
		auto block = static_cast<std::int64_t>(buffer_.size());
		// The block nearest the start is cut to what is left, so that no offset falls below 0 and
		// no unit is read twice.
		std::int64_t start = next_end_ > block ? next_end_ - block : 0;
		auto size = static_cast<std::size_t>(next_end_ - start);
		if (!read_at(fd_, buffer_.data(), size, start))
			throw Failure(Outcome::file_error,
			    what +
			        (errno == 0
			                ? ": the file shrank while it was read"
			                : ": read error: " +
			                    std::string(std::strerror(errno))));
		held_ = size / unit_;
		next_end_ = start;
		return true;
	}

	int fd_;
	std::size_t unit_;
	std::int64_t next_end_;
	std::vector<char> buffer_;
	std::size_t held_ = 0;
};

// Each filter given must hold, and one not given passes. Line and name are compared whole, not by
// prefix.
bool wanted(const Session &s, const SessionFilter &f)
{
	const char *record = reinterpret_cast<const char *>(s.record.data());
	if ((f.line && *f.line != recordio::field_view(record, layout::line)) ||
	    (f.name && *f.name != recordio::field_view(record, layout::name)))
		return false;
	// An event is an instant: inside the window or not, never present.
	if (s.event)
		return !f.present && (!f.since || s.login >= *f.since) &&
		    (!f.until || s.login <= *f.until);
	bool open = s.end == End::open;
	// Present means logged in at or before the instant and out strictly after it: a session from
	// 100 to 200 is present at 100 and at 199, not at 200.
	if (f.present &&
	    (s.login > *f.present || (!open && *f.present >= s.end_time)))
		return false;
	// The session need only overlap the window, bounds included: 100 to 200 passes a window of 200
	// to 300. An open session passes any since, its end_time left unread.
	return (!f.until || s.login <= *f.until) &&
	    (!f.since || open || s.end_time >= *f.since);
}

// "3+04:05": days, hours and minutes; negative when the logout was
// recorded before the login.
char *put_duration(char *out, std::int64_t seconds)
{
	if (seconds < 0) {
		*out++ = '-';
		// INT64_MIN has no positive counterpart and negating it would overflow. The one second
		// lost does not change the minutes shown.
		seconds = seconds == INT64_MIN ? INT64_MAX : -seconds;
	}
	// Leftover seconds are dropped. 273900 seconds are 4565 minutes: 3 days of 1440, then 76 hours
	// % 24 = 4, then 5 minutes, so "3+04:05".
	std::int64_t minutes = seconds / 60;
	out =
	    std::to_chars(out, out + 20, minutes / (std::int64_t{24} * 60)).ptr;
	*out++ = '+';
	auto hours = static_cast<int>(minutes / 60 % 24);
	auto mins = static_cast<int>(minutes % 60);
	*out++ = static_cast<char>('0' + hours / 10);
	*out++ = static_cast<char>('0' + hours % 10);
	*out++ = ':';
	*out++ = static_cast<char>('0' + mins / 10);
	*out++ = static_cast<char>('0' + mins % 10);
	return out;
}

template <typename Number> char *put_number(char *out, Number n)
{
	// A 64-bit number takes at most 20 characters with its sign, so 24 are enough and the error
	// code is not looked at.
	return std::to_chars(out, out + 24, n).ptr;
}

class Printer {
public:
	// The options are kept by reference and must outlive the printer. The time width is fixed here
	// so that the header and the rows line up.
	explicit Printer(const SessionsOptions &options)
	    : options_(options), out_(STDOUT_FILENO),
	      time_width_(
	          options.table.local ? longest_local_time : longest_time)
	{}

	void header()
	{
		if (options_.json || options_.table.no_header)
			return;
		char *end = out_.room(256);
		end = pad(end, put(end, "NAME"), layout::name.width);
		end = pad(end, put(end, "LINE"), layout::line.width);
		end = pad(end, put(end, "HOST"), layout::host.width);
		end = pad(end, put(end, "LOGIN"), time_width_);
		end = pad(end, put(end, "LOGOUT"), time_width_);
		end = put(end, "DURATION\n");
		out_.wrote(end);
	}

	void session(const Session &s)
	{
		if (options_.json)
			json(s);
		else
			row(s);
	}

	bool failed() const { return out_.failed(); }
	bool finish() { return out_.finish(); }
	int error() const { return out_.error(); }

private:
	// Room asked for once per row or JSON object, then written without further checks: a column or
	// member added must still fit.
	static constexpr std::size_t longest_row = 512;

	char *put_when(char *out, std::int64_t time) const
	{
		return options_.table.local ? put_local_time(out, time)
		                            : put_time(out, time);
	}

	void row(const Session &s)
	{
		const char *record =
		    reinterpret_cast<const char *>(s.record.data());
		char *end = out_.room(longest_row);
		for (const layout::Field *f :
		    {&layout::name, &layout::line, &layout::host}) {
			char *start = end;
			end = pad(start,
			    put_escaped(end, recordio::field_view(record, *f)),
			    f->width);
		}
		char *start = end;
		end = pad(start, put_when(end, s.login), time_width_);
		start = end;
		if (s.event)
			end = put(end, "-");
		else if (s.end == End::logout)
			end = put_when(end, s.end_time);
		else
			end = put(end, name_of(s.end));
		// start still marks the logout column, which is padded only when a duration follows it.
		if (auto d = s.duration())
			end = put_duration(pad(start, end, time_width_), *d);
		*end++ = '\n';
		out_.wrote(end);
	}

	void json(const Session &s)
	{
		const char *record =
		    reinterpret_cast<const char *>(s.record.data());
		char *end = put(out_.room(longest_row), "{");
		for (const layout::Field *f :
		    {&layout::name, &layout::line, &layout::host}) {
			end = put(put(put(end, "\""), f->name), "\":\"");
			end = put_json_escaped(
			    end, recordio::field_view(record, *f));
			end = put(end, "\",");
		}
		end = put_number(put(end, "\"login\":"), s.login);
		end = put(end, ",\"logout\":");
		// Any end but open writes its end_time, even where the table shows just the end's name;
		// that name goes under "end" below.
		if (s.event || s.end == End::open)
			end = put(end, "null");
		else
			end = put_number(end, s.end_time);
		end = put(end, ",\"end\":");
		end = s.event ? put(end, "null")
		              : put(put(put(end, "\""), name_of(s.end)), "\"");
		end = put(end, ",\"duration\":");
		if (auto d = s.duration())
			end = put_number(end, *d);
		else
			end = put(end, "null");
		end = put(end, "}\n");
		out_.wrote(end);
	}

	const SessionsOptions &options_;
	Output out_;
	std::size_t time_width_;
};

// The history file must be one the reader accepts, asked of the reader
// itself; it is read from its end, so it must be a regular file.
FileFacts accepted_history(const std::string &path, bool no_layout_check)
{
	// The reader takes a path, not a descriptor, so standard input is given to it by one.
	const char *reader_path =
	    path == "-" ? standard_input_path : path.c_str();
	if (utmpname(reader_path) == 0)
		throw Failure(Outcome::file_error, path + ": " + name_refused);
	FileFacts facts = inspect(path);
	if (!facts.open_error.empty())
		throw Failure(
		    Outcome::file_error, path + ": " + facts.open_error);
	if (facts.kind != FileKind::regular)
		throw Failure(Outcome::file_error,
		    path + ": " + describe(facts.kind) +
		        "; sessions reads a regular file from its end, so save "
		        "the stream to a file first");
	if (auto why = facts.refusal())
		throw Failure(Outcome::file_error, path + ": " + *why);
	if (!no_layout_check)
		if (auto n = foreign_records_in(path, facts.size))
			throw Failure(Outcome::file_error,
			    path + ": " + foreign_layout_text(*n));
	// An empty file has no record to give and is accepted as a history of no sessions; any other
	// must yield a first record.
	bool readable = facts.size == 0 || getutent() != nullptr;
	endutent();
	if (!readable)
		throw Failure(Outcome::file_error, path + ": read error");
	return facts;
}

// A session as the spool holds it: its bytes, as this process has them.
static_assert(std::is_trivially_copyable_v<Session>);
constexpr std::size_t spooled_size = sizeof(Session);

int open_spool()
{
	const char *dir = std::getenv("TMPDIR");
	std::string name =
	    std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
	    "/loginrec-sessions-XXXXXX";
	// mkostemp replaces the X's in name itself, so the unlink below gets the name really made.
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

// Records go last first through pairing, then the filter, then to the printer or, for oldest
// first, to the spool, which is printed once the history has been read.
Outcome sessions(const SessionsOptions &options)
{
	std::string path = options.file.empty() ? history_path : options.file;
	FileFacts facts = accepted_history(path, options.no_layout_check);
	Descriptor file(path == "-"
	        ? STDIN_FILENO
	        : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
	if (file.get() < 0)
		fail_system(path, errno);

	Printer printer(options);
	printer.header();
	std::size_t shown = 0;
	// Serves both loops. Failed output ends the work early, and a limit of 0 stops before a record
	// is read.
	auto limit_reached = [&] {
		return printer.failed() ||
		    (options.filter.limit && shown >= *options.filter.limit);
	};
	// The size is the one found at inspection, so records appended since are not read.
	Backwards records(file.get(), facts.size, layout::record_size);
	Pairing pairing;
	// Declared before spool_out, so the descriptor outlives the output that writes to it.
	std::optional<Descriptor> spool;
	std::optional<Output> spool_out;
	std::int64_t spooled = 0;
	if (options.reverse) {
		spool.emplace(open_spool());
		spool_out.emplace(spool->get());
	}
	while (!limit_reached()) {
		const char *record = records.previous(path);
		if (record == nullptr)
			break;
		std::optional<Session> s;
		try {
			s = pairing.take_earlier(record,
			    recordio::record_time(record, options.order));
		} catch (const Failure &e) {
			throw Failure(e.outcome, path + ": " + e.what());
		}
		// Filtering waits until after pairing, which must see every record: one that yields no
		// wanted session may still matter to an earlier one.
		if (!s || !wanted(*s, options.filter))
			continue;
		if (spool_out) {
			spool_out->append({reinterpret_cast<const char *>(&*s),
			    spooled_size});
			// Not counted in shown: the limit applies to the oldest sessions, known only when all
			// are spooled. With a limit of 2, all are spooled and the two oldest printed.
			spooled++;
			continue;
		}
		printer.session(*s);
		shown++;
	}
	if (spool_out) {
		// Must come before the reading back, which would otherwise miss sessions still buffered.
		if (!spool_out->finish())
			fail_system("temporary file", spool_out->error());
		// The spool was written newest first, so reading it from its end gives oldest first. With
		// nothing spooled the size is 0 and the loop ends at once.
		Backwards back(spool->get(),
		    spooled * static_cast<std::int64_t>(spooled_size),
		    spooled_size);
		while (!limit_reached()) {
			const char *entry = back.previous("temporary file");
			if (entry == nullptr)
				break;
			Session s;
			// Copied out because the bytes in the buffer need not be aligned for a Session.
			std::memcpy(&s, entry, spooled_size);
			printer.session(s);
			shown++;
		}
	}
	if (!printer.finish())
		fail_system("standard output", printer.error());
	return Outcome::ok;
}

} // namespace loginrec
