#include "input/reader.hpp"

#include <utmp.h>

#include "base/failure.hpp"

namespace loginrec {
namespace {

// Whether the reader, pointed at the file, hands out its first record,
// or the file is empty; the reader is closed again after.
bool reader_reads(const FileFacts &facts)
{
	bool reads = facts.size == 0 || getutent() != nullptr;
	endutent();
	return reads;
}

} // namespace

bool reader_takes_name(std::string_view path)
{
	constexpr std::size_t longest_path = 1023;
	return !path.empty() && path.size() <= longest_path &&
	    path.back() != 'x';
}

void check_reader_name(const std::string &path)
{
	if (!standard_stream(path) && !reader_takes_name(path))
		fail_file(path, name_refused);
}

bool point_reader_at(const Source &file)
{
	return !file.reader_name().empty() &&
	    utmpname(file.reader_name().c_str()) != 0;
}

std::optional<std::string> reader_refusal(const Source &file)
{
	const Verdict &verdict = file.verdict();
	if (verdict.name_refused)
		return name_refused;
	if (verdict.size_refusal)
		return verdict.size_refusal;
	bool directory = file.facts().kind == FileKind::directory;
	// Standard input, read from where it stands, goes by the rules.
	bool reads =
	    point_reader_at(file) ? reader_reads(file.facts()) : !directory;
	if (reads)
		return std::nullopt;
	return directory ? "a directory, which cannot be read" : "read error";
}

} // namespace loginrec
