// Escapes and times: escaping any bytes reads back as them; every time
// the calendar shows reads back, in UTC and in a local zone, and any
// other is shown as its number (marked "@N" where it would read as a
// date); and what the options take as a field or
// a time is what the tool shows back.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "escape.hpp"
#include "in_process.hpp"
#include "time_text.hpp"

namespace {

using in_process::require;

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z, as the tool shows them.
constexpr std::int64_t first_shown = -62167219200, last_shown = 253402300799;

void times(std::int64_t t)
{
	std::string shown = loginrec::format_time(t);
	if (t < first_shown || t > last_shown)
		require(std::string_view(shown).substr(
		            shown.starts_with('@')) == std::to_string(t),
		    "a number: " + shown);
	require(loginrec::parse_time(shown) == t, "reads back: " + shown);
	char local[loginrec::longest_local_time];
	std::string in_zone(local, loginrec::put_local_time(local, t));
	require(loginrec::parse_time(in_zone) == t, "reads back: " + in_zone);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// A zone with a half-hour offset and summer time.
	setenv("TZ", "NST3:30NDT,M3.2.0,M11.1.0", 1);
	tzset();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	const std::string bytes(reinterpret_cast<const char *>(data), size);
	require(loginrec::unescape(loginrec::escape(bytes)) == bytes,
	    "escapes read back");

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
