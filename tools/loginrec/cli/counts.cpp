// Options whose values are counts and sizes: "-n 10", "--max-copy 4G".
#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "cli/option_text.hpp"
#include "cli/options.hpp"

namespace loginrec {

// Decimal digits and nothing else, so "010" is ten; no sign, no space,
// and no more than a 64-bit count holds.
std::optional<std::size_t> parse_count(const std::string &text)
{
	// The empty text needs its own test: find_first_not_of() finds nothing wrong in it.
	if (text.empty() ||
	    text.find_first_not_of("0123456789") != std::string::npos)
		return std::nullopt;
	std::size_t n = 0;
	auto [end, error] =
	    std::from_chars(text.data(), text.data() + text.size(), n);
	// Digits alone can still overflow: from_chars() then reports an error, so 18446744073709551616
	// gives none rather than a wrapped number.
	if (error != std::errc() || end != text.data() + text.size())
		return std::nullopt;
	return n;
}

void add_count_option(CLI::App &app, const char *flag,
    std::optional<std::size_t> &count, const char *what)
{
	// Taken as a string so that the rules of parse_count() decide, not the parser's own conversion
	// of numbers.
	app.add_option_function<std::string>(
	       flag,
	       [shown = shown_flag(flag), &count](const std::string &text) {
		       count = parse_count(text);
		       if (!count)
			       throw CLI::ValidationError(shown,
			           text +
			               ": not a count (decimal digits, 0 or "
			               "more)");
	       },
	       what)
	    ->option_text("N");
}

// "4G" finds G at index 2 of units, so the shift is 30 and the result 4 << 30, or 4294967296. "K"
// alone leaves no digits and gives none.
std::optional<std::int64_t> parse_size(std::string_view text)
{
	constexpr std::string_view units = "KMGT";
	int shift = 0;
	if (!text.empty()) {
		// The cast to unsigned char is needed because toupper() is undefined for a negative char,
		// as a non-ASCII byte can be.
		std::size_t unit = units.find(static_cast<char>(
		    std::toupper(static_cast<unsigned char>(text.back()))));
		if (unit != std::string_view::npos) {
			shift = 10 * static_cast<int>(unit + 1);
			text.remove_suffix(1);
		}
	}
	std::optional<std::size_t> n = parse_count(std::string(text));
	// The limit is shifted down instead of the number up, so the test itself cannot overflow: with
	// T it is 8388607, and 8388608T is refused.
	if (!n || *n > static_cast<std::size_t>(INT64_MAX >> shift))
		return std::nullopt;
	return static_cast<std::int64_t>(*n) << shift;
}

namespace {

void add_size_option(
    CLI::App &app, const char *flag, std::int64_t &size, const char *what)
{
	// Size is assigned only from a valid text, so the default it holds survives when the option is
	// not given. The flag is kept as a pointer, which must stay valid until parsing is done.
	app.add_option_function<std::string>(
	       flag,
	       [&size, flag](const std::string &text) {
		       std::optional<std::int64_t> given = parse_size(text);
		       if (!given)
			       throw CLI::ValidationError(flag,
			           text +
			               ": not a size (decimal digits, then "
			               "K, M, G or T for KiB, MiB, GiB or "
			               "TiB)");
		       size = *given;
	       },
	       what)
	    ->option_text("SIZE");
}

} // namespace

void add_copy_limits(CLI::App &app, CopyLimits &limits)
{
	add_size_option(app, "--max-copy", limits.max_copy,
	    "Hold at most SIZE bytes in temporary files, all told: copies of "
	    "pipes, FIFOs and compressed files' data, and spools (default "
	    "1G), and never more than half the free space of TMPDIR");
	add_size_option(app, "--memlimit", limits.decoder_memory,
	    "Let the decoder of an xz or zstd file use at most SIZE bytes of "
	    "memory (default 128M)");
}

} // namespace loginrec
