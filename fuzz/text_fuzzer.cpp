// Escapes and times: escaping any bytes reads back as them; every time
// the calendar shows reads back, in UTC and in local zones of every
// kind of offset, and any other is shown as its number of seconds,
// "@N"; and what the options take as a field or a time is what the tool
// shows back.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <string_view>

#include "in_process.hpp"
#include "text/escape.hpp"
#include "text/time_parse.hpp"
#include "text/time_text.hpp"

namespace {

using in_process::require;

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z, as the tool shows them.
constexpr std::int64_t first_shown = -62167219200, last_shown = 253402300799;

void times(std::int64_t t)
{
	std::string shown = loginrec::format_time(t);
	if (t < first_shown || t > last_shown)
		require(shown.starts_with('@') &&
		        shown.substr(1) == std::to_string(t),
		    "a number: " + shown);
	require(loginrec::parse_time(shown) == t, "reads back: " + shown);
	char local[loginrec::longest_local_time];
	std::string in_zone(local, loginrec::put_local_time(local, t));
	require(loginrec::parse_time(in_zone) == t, "reads back: " + in_zone);
}

} // namespace

// Zones the times are shown in: a half-hour offset with summer time,
// summer time in Europe, one seconds away from UTC as historic zones
// are, and the farthest offsets there are.
const char *const zones[] = {"NST3:30NDT,M3.2.0,M11.1.0",
    "CET-1CEST,M3.5.0,M10.5.0/3", "LMT-0:19:32", "AAA-24:59:59", "BBB+24:59:59",
    "UTC0"};

void show_times_in(std::uint8_t choice)
{
	static std::size_t shown = std::size(zones);
	std::size_t zone = choice % std::size(zones);
	if (zone == shown)
		return;
	setenv("TZ", zones[zone], 1);
	tzset();
	shown = zone;
}

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	const std::string bytes(reinterpret_cast<const char *>(data), size);
	require(loginrec::unescape(loginrec::escape(bytes)) == bytes,
	    "escapes read back");

	show_times_in(
	    size > sizeof(std::int64_t) ? data[sizeof(std::int64_t)] : 0);
	std::int64_t t = 0;
	std::memcpy(&t, bytes.data(), std::min(size, sizeof t));
	times(t);
	times(t % (last_shown + 1));

	// What --line and --name take, escape() shows back as the same bytes.
	if (auto field = loginrec::unescape(bytes))
		require(loginrec::unescape(loginrec::escape(*field)) == field,
		    "a field option shows back");
	// What --since, --until and --present take, the tool shows back as
	// the same time.
	if (auto when = loginrec::parse_time(bytes))
		times(*when);
	return 0;
}
