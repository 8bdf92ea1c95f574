#include "base/local_zone.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/file_kind.hpp"

namespace loginrec {
namespace {

// A zone in the form POSIX gives TZ, "CET-1CEST,M3.5.0,M10.5.0/3": a
// name of three letters or more, or one in angle brackets, then an
// offset.  The C library reads it without a file.
bool posix_zone(std::string_view tz)
{
	std::size_t at = 0;
	if (tz.starts_with('<')) {
		at = tz.find('>');
		if (at == std::string_view::npos)
			return false;
		at++;
	} else {
		while (at < tz.size() &&
		    std::isalpha(static_cast<unsigned char>(tz[at])))
			at++;
		if (at < 3)
			return false;
	}
	if (at < tz.size() && (tz[at] == '+' || tz[at] == '-'))
		at++;
	return at < tz.size() &&
	    std::isdigit(static_cast<unsigned char>(tz[at]));
}

// The file the C library looks in for the zone TZ names: the name
// itself when absolute, else under TZDIR or the system's zone directory.
std::string zone_file_path(std::string_view name)
{
	if (name.starts_with('/'))
		return std::string(name);
	const char *dir = std::getenv("TZDIR");
	return std::string(dir != nullptr && *dir != '\0'
	               ? dir
	               : "/usr/share/zoneinfo") +
	    "/" + std::string(name);
}

// What a file that is no regular one is, for messages.
const char *kind_of_file(mode_t mode)
{
	return describe(S_ISREG(mode) ? FileKind::other : kind_of(mode));
}

// What keeps the file at path from being a zone the C library can read:
// empty when it is one, opened into zone; "" when there is no file.
std::optional<std::string> zone_file_problem(const std::string &path, int &zone)
{
	struct stat st {};
	if (::stat(path.c_str(), &st) != 0)
		return errno == ENOENT || errno == ENOTDIR
		    ? std::optional<std::string>("")
		    : std::string("a file that cannot be read (") +
		        std::strerror(errno) + ")";
	if (!S_ISREG(st.st_mode))
		return std::string(kind_of_file(st.st_mode)) +
		    ", not a time zone";
	// Opened without waiting, in case it was swapped for a FIFO since.
	zone =
	    ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	char magic[4] = {};
	if (zone < 0)
		return std::string("a file that cannot be read (") +
		    std::strerror(errno) + ")";
	if (::fstat(zone, &st) != 0 || !S_ISREG(st.st_mode))
		return std::string(kind_of_file(st.st_mode)) +
		    ", not a time zone";
	if (::pread(zone, magic, sizeof magic, 0) != sizeof magic ||
	    std::string_view(magic, sizeof magic) != "TZif")
		return std::string("a file that holds no time zone");
	return std::nullopt;
}

// In place of a TZ that is not to be read: UTC, by a rule that names no
// file the C library could find first.
void fall_back_to_utc()
{
	::unsetenv("TZDIR");
	::setenv("TZ", "UTC0", 1);
}

// "Asia/Tokyo", "America/Port-au-Prince", "Etc/GMT+5": a name of the
// zone database, which names a file below its directory and no other.
bool zone_database_name(std::string_view name)
{
	if (name.empty() || name.size() > 64 ||
	    !std::isalpha(static_cast<unsigned char>(name.front())))
		return false;
	for (std::size_t at = 0; at <= name.size();) {
		std::size_t end = std::min(name.find('/', at), name.size());
		std::string_view part = name.substr(at, end - at);
		bool named = std::all_of(part.begin(), part.end(), [](char c) {
			return std::isalnum(static_cast<unsigned char>(c)) ||
			    c == '_' || c == '-' || c == '+';
		});
		if (part.empty() || !named)
			return false;
		at = end + 1;
	}
	return true;
}

// TZ as it is, to be set back.
struct KeptZone {
	bool set = false;
	std::string tz;
};

KeptZone kept_zone()
{
	const char *tz = std::getenv("TZ");
	return tz == nullptr ? KeptZone{} : KeptZone{true, tz};
}

void set_zone(const KeptZone &zone)
{
	if (zone.set)
		::setenv("TZ", zone.tz.c_str(), 1);
	else
		::unsetenv("TZ");
	::tzset();
}

// The TZ that has the C library read the zone file opened as fd, the
// very file judged, not whatever path names by then; path itself where
// /proc is missing.
std::string opened_zone(int fd, const std::string &path)
{
	std::string same = "/proc/self/fd/" + std::to_string(fd);
	return ":" + (::access(same.c_str(), R_OK) == 0 ? same : path);
}

} // namespace

std::optional<std::string> take_local_zone()
{
	static bool taken = false;
	if (std::exchange(taken, true))
		return std::nullopt;
	const char *tz = std::getenv("TZ");
	if (tz == nullptr || *tz == '\0')
		return std::nullopt;
	std::string given = tz;
	std::string_view name(given);
	if (name.starts_with(':'))
		name.remove_prefix(1);
	std::string path = zone_file_path(name);
	int zone = -1;
	std::optional<std::string> problem = zone_file_problem(path, zone);
	if (!problem) {
		::setenv("TZ", opened_zone(zone, path).c_str(), 1);
		return std::nullopt;
	}
	if (zone >= 0)
		::close(zone);
	if (problem->empty() && posix_zone(name))
		return std::nullopt;
	fall_back_to_utc();
	return "TZ=" + given + " names " +
	    (problem->empty() ? std::string("no time zone here") : *problem) +
	    "; times are UTC";
}

std::optional<std::string> in_named_zone(
    std::string_view name, const std::function<void()> &run)
{
	std::string no_zone = "no zone " + std::string(name) + " here";
	if (!zone_database_name(name))
		return no_zone;
	std::string path = zone_file_path(name);
	int zone = -1;
	std::optional<std::string> problem = zone_file_problem(path, zone);
	if (problem) {
		if (zone >= 0)
			::close(zone);
		return problem->empty() ? no_zone
		                        : std::string(name) + ": " + *problem;
	}
	KeptZone kept = kept_zone();
	::setenv("TZ", opened_zone(zone, path).c_str(), 1);
	::tzset();
	run();
	set_zone(kept);
	::close(zone);
	return std::nullopt;
}

} // namespace loginrec
