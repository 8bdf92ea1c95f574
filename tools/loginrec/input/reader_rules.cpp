/*
 * Tells whether the C library's reader would hand out a file's records, and whether its bytes are
 * records at all. reader_refusal() tries the rules on name and size first, then asks the reader
 * itself; other_content() looks at the bytes, and the check functions turn a finding into a
 * Failure. utmpname() and getutent() share one state in the whole process, so point_reader_at()
 * has to come directly before reader_reads().
 */
#include "input/reader_rules.hpp"

#include <cerrno>
#include <unistd.h>

#include <utmp.h>

#include "input/file_content.hpp"
#include "input/foreign_layout.hpp"
#include "base/messages.hpp"

namespace loginrec {

bool reader_takes_name(std::string_view path)
{
	constexpr std::size_t longest_path = 1023;
	// The test for empty comes first, since back() may not be called on an empty view.
	return !path.empty() && path.size() <= longest_path &&
	    path.back() != 'x';
}

bool point_reader_at(const RecordFile &file)
{
	return !file.reader_name().empty() &&
	    utmpname(file.reader_name().c_str()) != 0;
}

bool reader_reads(const FileFacts &facts)
{
	// An empty file has no first record, so a null from getutent() would wrongly count as a read
	// error.
	bool reads = facts.size == 0 || getutent() != nullptr;
	endutent();
	return reads;
}

std::optional<std::string> reader_refusal(const RecordFile &file)
{
	const FileFacts &facts = file.facts();
	if (!standard_stream(file.path()) && !reader_takes_name(file.path()))
		return name_refused;
	if (facts.kind == FileKind::regular)
		if (auto why = facts.refusal())
			return why;
	bool directory = facts.kind == FileKind::directory;
	// Standard input, read from where it stands, goes by the rules.
	bool reads = point_reader_at(file) ? reader_reads(facts) : !directory;
	if (reads)
		return std::nullopt;
	return directory ? "a directory, which cannot be read" : "read error";
}

void check_reader_name(const std::string &path)
{
	if (!standard_stream(path) && !reader_takes_name(path))
		throw Failure(Outcome::file_error, path + ": " + name_refused);
}

std::optional<OtherContent> other_content(const RecordFile &file)
{
	const FileFacts &facts = file.facts();
	if (facts.kind != FileKind::regular)
		return std::nullopt;
	int fd = file.descriptor();
	char byte = 0;
	// A byte read where the length is 0 shows that the size cannot be relied on; pread() leaves
	// the descriptor's offset where it was.
	if (facts.length() == 0 && fd >= 0 &&
	    ::pread(fd, &byte, 1, static_cast<off_t>(facts.start)) == 1)
		return OtherContent{"content",
		    "its size shows 0 bytes, yet it holds content, as the "
		    "files of /proc and /sys do: not login records"};
	if (auto why = not_records_in(fd, facts.start, facts.size, file.path()))
		return OtherContent{"content", *why};
	// Before any rule of 40-byte records: a file of that layout is
	// seldom a whole number of them, and is not a damaged file.
	if (foreign_records_in(fd, facts.start, facts.size))
		return OtherContent{
		    "layout", foreign_layout_text(facts.length(), file.path())};
	return std::nullopt;
}

void check_layout(const RecordFile &file, bool no_layout_check)
{
	if (no_layout_check)
		return;
	if (auto other = other_content(file))
		throw Failure(
		    Outcome::file_error, file.name() + ": " + other->why);
}

} // namespace loginrec
