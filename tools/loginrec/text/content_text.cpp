/*
 * Puts into words what a file holds when it isn't login records of this layout, and builds the
 * shell command that reads it, with the file's name added through ShellCommand so that it comes
 * out quoted.
 */
#include "text/content_text.hpp"

#include <fmt/format.h>

#include "recordio/layout.hpp"
#include "text/messages.hpp"

namespace loginrec {

std::string content_text(const ContentFinding &found, const std::string &name)
{
	if (found.what == ContentFinding::What::compressed)
		return "compressed with " + std::string(found.format) +
		    ", not login records";
	// Every record dated from 1970 to 2106 holds zero bytes in its
	// time, whatever the byte order, and most hold some in their fields.
	std::string why =
	    "text, not login records: no zero byte in its first " +
	    std::to_string(found.looked_at) + " bytes, where records have them";
	if (found.json)
		why += "; it starts as the JSON that loginrec make turns into "
		       "records: " +
		    ShellCommand("loginrec make -o RECORDS ")
		        .add_name(name_for_commands(name))
		        .text();
	return why;
}

std::optional<ShellCommand> decompressor(
    const ContentFinding &found, const std::string &name)
{
	if (found.what != ContentFinding::What::compressed)
		return std::nullopt;
	ShellCommand command(std::string(found.tool) + " -dc");
	// "-" stands for standard input, so there is no redirection and the command reads its own
	// input, as in a pipe: zstd with "-" gives "zstd -dc".
	if (name != "-")
		command.add(" < ").add_name(name);
	return command;
}

std::string foreign_layout_text(
    std::int64_t size, std::int64_t record_size, const std::string &name)
{
	std::string file = name_for_commands(name);
	// A size of 1000 bytes in records of 384 gives 2 records and 232 bytes over; 1920 gives 5 and
	// says nothing of a rest. record_size divides here, so it must not be zero.
	std::string over = size % record_size == 0
	    ? ""
	    : " and " + counted(size % record_size, "byte", "bytes") + " over";
	return fmt::format(
	    "looks like {}{} of the {}-byte layout GNU/Linux systems write, "
	    "not "
	    "{}-byte login records; {} reads it there "
	    "(--no-layout-check reads it as {}-byte records anyway)",
	    counted(size / record_size, "record", "records"), over, record_size,
	    recordio::layout::record_size,
	    ShellCommand("last -f ")
	        .add_name(file)
	        .add(" or utmpdump ")
	        .add_name(file)
	        .text(),
	    recordio::layout::record_size);
}

} // namespace loginrec
