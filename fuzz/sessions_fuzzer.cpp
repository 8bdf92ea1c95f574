// sessions against its model: fuzzed histories of a few hundred
// records over a handful of lines, names and the system events, in both
// orders and with the filters, give the sessions a plain look-ahead
// pairing of every record gives; and usage sums those sessions, clipped
// to the window, per user.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "commands/sessions.hpp"
#include "commands/usage.hpp"
#include "in_process.hpp"
#include "recordio/record_files.hpp"
#include "session_model.hpp"

namespace {

using in_process::require;

const char *const lines[] = {"tty1", "pts/0", "pts/1", "~", "console", "|"};
const char *const names[] = {
    "", "alice", "bob", "carol", "reboot", "shutdown", "runlevel"};

// Bytes are taken in order and zeros follow the end, so a short or empty input still decodes to a
// valid query and history.
struct Input {
	const std::uint8_t *data;
	std::size_t size, at = 0;
	std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// Takes flags, then choice, then one byte for each of since, until, present and limit whose flag
// is set, so the history begins after two to six bytes. The byte order is part of the seed format.
model::SessionQuery query_of(Input &in, std::int64_t base)
{
	std::uint8_t flags = in.next(), choice = in.next();
	// A signed byte times 4 gives base - 512 to base + 508 in steps of 4 seconds. since and until
	// are drawn separately, so since may be the later one.
	auto when = [&] {
		return base +
		    static_cast<std::int8_t>(in.next()) * std::int64_t{4};
	};
	model::SessionQuery q;
	q.reverse = (flags & 1) != 0;
	if (flags & 2)
		q.name = names[choice % 7];
	if (flags & 4)
		q.line = lines[choice / 7 % 5];
	if (flags & 8)
		q.since = when();
	if (flags & 16)
		q.until = when();
	if (flags & 32)
		q.present = when();
	if (flags & 64)
		q.limit = in.next() % 8;
	return q;
}

// Parses one JSON object per line and keeps the printed order. A null logout, end or duration
// becomes an empty optional, to compare equal with the model's.
std::vector<model::ExpectedSession> printed(const std::string &out)
{
	std::vector<model::ExpectedSession> all;
	std::istringstream lines_in(out);
	for (std::string line; std::getline(lines_in, line);) {
		auto j = nlohmann::json::parse(line);
		model::ExpectedSession s{j["name"], j["line"], j["host"],
		    j["login"], std::nullopt, std::nullopt, std::nullopt};
		if (!j["logout"].is_null())
			s.logout = j["logout"].get<std::int64_t>();
		if (!j["end"].is_null())
			s.end = j["end"].get<std::string>();
		if (!j["duration"].is_null())
			s.duration = j["duration"].get<std::int64_t>();
		all.push_back(s);
	}
	return all;
}

// What usage --json prints: seconds and sessions per user.
std::map<std::string, std::pair<std::int64_t, std::int64_t>> used(
    const std::string &out)
{
	std::map<std::string, std::pair<std::int64_t, std::int64_t>> all;
	std::istringstream lines_in(out);
	for (std::string line; std::getline(lines_in, line);) {
		auto j = nlohmann::json::parse(line);
		all[j["key"]] = {j["seconds"], j["sessions"]};
	}
	return all;
}

// The model's sessions of every user, each clipped to [since, until],
// an open one counted to until or to the newest record's time.
std::map<std::string, std::pair<std::int64_t, std::int64_t>> model_usage(
    const std::vector<model::HistoryRecord> &history,
    const model::SessionQuery &q)
{
	std::map<std::string, std::pair<std::int64_t, std::int64_t>> all;
	if (history.empty())
		return all;
	// The empty query leaves out the name, line, present and limit filters, as the usage run is
	// given only the window.
	for (const model::ExpectedSession &s :
	    model::expected_sessions(history, {})) {
		if (!s.end || s.line == "~")
			continue; // events and boots
		std::int64_t start =
		    std::max(s.login, q.since.value_or(INT64_MIN));
		// back() is the last record written, which need not hold the greatest time, since steps
		// can go backwards.
		std::int64_t end = s.logout
		    ? *s.logout
		    : q.until.value_or(history.back().time);
		end = std::min(end, q.until.value_or(INT64_MAX));
		// Skipped before all[] is touched, so a user with no time inside the window gets no entry.
		// With login 100, logout 300 and until 250, 150 seconds are counted.
		if (end <= start)
			continue;
		all[s.name].first += end - start;
		all[s.name].second++;
	}
	return all;
}

} // namespace

// Decodes one query and one history, then runs sessions and usage over the same records and
// compares each with the model.
extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	Input in{data, size};
	constexpr std::int64_t base = 1797926400;
	model::SessionQuery q = query_of(in, base);
	std::vector<model::HistoryRecord> history;
	std::vector<recordio::Record> records;
	// Starts inside the range the window bounds are drawn from, so records can fall on either side
	// of them.
	std::int64_t time = base - 256;
	// The cap bounds the work per input. A last odd byte still makes a record, its time step read
	// as 0.
	while (in.at < in.size && history.size() < 400) {
		std::uint8_t what = in.next();
		// Mostly forward, sometimes back: logouts before their logins.
		time += static_cast<std::int8_t>(in.next());
		model::HistoryRecord r{lines[what % std::size(lines)],
		    names[what / 5 % 7], (what & 0x80) ? "h" : "", time};
		history.push_back(r);
		records.push_back({r.line, r.name, r.host, r.time});
	}

	in_process::prepare(recordio::encode_file(records));
	loginrec::SessionsRun options;
	options.reading.print.layout = loginrec::Layout::json;
	options.reverse = q.reverse;
	options.reading.machines = {{"", {"-"}}};
	options.reading.read.layout_check = false;
	options.reading.read.order = recordio::ByteOrder::native;
	// An unset filter becomes an empty list, a set one a list of one value.
	auto values = [](const std::optional<std::string> &v) {
		return v ? std::vector<std::string>{*v}
		         : std::vector<std::string>{};
	};
	options.reading.fields = {values(q.line), values(q.name), {}};
	options.reading.window = {q.since, q.until};
	options.filter.present = q.present;
	options.limit = q.limit;
	loginrec::sessions(options);
	// Vectors compare element by element, so the order under reverse and the count under limit are
	// checked too.
	require(printed(in_process::output()) ==
	        model::expected_sessions(history, q),
	    "sessions as the model pairs them");

	// Prepared again because sessions has read the input and written output; usage needs the
	// records from their start and an empty output.
	in_process::prepare(recordio::encode_file(records));
	loginrec::UsageRun usage;
	usage.reading.print.layout = loginrec::Layout::json;
	usage.reading.machines = {{"", {"-"}}};
	usage.reading.read.layout_check = false;
	usage.reading.read.order = recordio::ByteOrder::native;
	usage.reading.window = {q.since, q.until};
	loginrec::usage(usage);
	require(used(in_process::output()) == model_usage(history, q),
	    "usage sums the model's sessions, clipped");
	return 0;
}
