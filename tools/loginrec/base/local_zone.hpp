// The local zone as TZ names it, and the zones of the zone database:
// each file judged before the C library opens it, and the very file
// judged handed over, so that a name swapped since changes nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// Makes the local zone TZ names safe for the C library to read, once,
// before it first looks: a TZ that names a file is judged before the
// library opens it, and handed over as the file opened
// (/proc/self/fd/N), so that the name swapped since changes nothing.
// One that names a FIFO or a device (whose open could wait for ever), a
// directory, a file that is not a zone file, or no zone at all is
// replaced by UTC; the warning that says so is returned, the first time
// only.
std::optional<std::string> take_local_zone();

// Runs run with the local zone the one the zone database names name
// ("Asia/Tokyo"), its file judged as take_local_zone judges TZ's, then
// sets TZ back as it was; or, without running it, says why name is no
// zone here.  The days' starts start_of_day remembers are TZ's, not
// this zone's: run must not ask for them.
std::optional<std::string> in_named_zone(
    std::string_view name, const std::function<void()> &run);

} // namespace loginrec
