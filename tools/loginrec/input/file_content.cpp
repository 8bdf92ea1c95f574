/*
 * Recognises compressed files by their leading bytes and text by the absence of any zero byte, and
 * builds the message naming the command that makes such a file readable. not_records_in reads the
 * head of an open file and passes it to not_records, which decides; an empty optional means
 * nothing was recognised or nothing could be read.
 */
#include "input/file_content.hpp"

#include <algorithm>

#include "base/io.hpp"
#include "text/shell_word.hpp"

namespace loginrec {
namespace {

struct Compression {
	std::string_view magic, format, tool, suffix;
};

constexpr Compression compressions[] = {
    {"\x1f\x8b", "gzip", "gzip", ".gz"},
    {"\xfd"
     "7zXZ\x00",
        "xz", "xz", ".xz"},
    {"BZh", "bzip2", "bzip2", ".bz2"},
    {"\x28\xb5\x2f\xfd", "zstd", "zstd", ".zst"},
};

// The name the user typed, or a stand-in for standard input.
std::string word_for(const std::string &name)
{
	return name == "-" ? "FILE" : name;
}

// Cuts the suffix only when something is left before it: wtmp.gz becomes wtmp, while a file named
// just .gz becomes .gz.records.
std::string decompressed_name(const std::string &name, const Compression &c)
{
	std::string file = word_for(name);
	if (file.size() > c.suffix.size() && file.ends_with(c.suffix))
		return file.substr(0, file.size() - c.suffix.size());
	return file + ".records";
}

std::string compressed(const std::string &name, const Compression &c)
{
	return "compressed with " + std::string(c.format) +
	    ", not login records; " + std::string(c.tool) + " -dc < " +
	    shell_word(word_for(name)) + " > " +
	    shell_word(decompressed_name(name, c)) + " decompresses it";
}

// Every record dated from 1970 to 2106 holds zero bytes in its time,
// whatever the byte order, and most hold some in their fields.
std::string text(std::string_view head, const std::string &name)
{
	std::string why =
	    "text, not login records: no zero byte in its first " +
	    std::to_string(head.size()) + " bytes, where records have them";
	std::size_t first = head.find_first_not_of(" \t\r\n");
	if (first != std::string_view::npos && head[first] == '{')
		why += "; it starts as the JSON that loginrec make turns into "
		       "records: loginrec make -o RECORDS " +
		    shell_word(word_for(name));
	return why;
}

} // namespace

std::optional<std::string> not_records(
    std::string_view head, const std::string &name)
{
	// Compression is tried first, since a short compressed head may hold no zero byte and would
	// then be called text.
	for (const Compression &c : compressions)
		if (head.starts_with(c.magic))
			return compressed(name, c);
	if (!head.empty() && head.find('\0') == std::string_view::npos)
		return text(head, name);
	return std::nullopt;
}

std::optional<std::string> not_records_in(
    int fd, std::int64_t start, std::int64_t size, const std::string &name)
{
	char head[content_looked_at];
	// Bounded by the array and by what the file has left: size 5000 with start 4900 gives 100
	// bytes, and a start past the end gives 0.
	auto held = static_cast<std::size_t>(
	    std::clamp<std::int64_t>(size - start, 0, sizeof head));
	if (fd < 0 || held == 0 || !read_at(fd, head, held, start))
		return std::nullopt;
	return not_records({head, held}, name);
}

} // namespace loginrec
