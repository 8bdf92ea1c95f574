#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include <utmp.h>

#include "commands.hpp"
#include "escape.hpp"
#include "io.hpp"
#include "messages.hpp"
#include "reader_rules.hpp"
#include "time_text.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

constexpr auto record_size = static_cast<std::int64_t>(layout::record_size);

// Times a login record plausibly holds: from 1970 to about 2242.
bool plausible_time(std::int64_t t)
{
	return t > 0 && t < (std::int64_t{1} << 33);
}

bool printable(std::string_view text)
{
	for (char ch : text) {
		auto c = static_cast<unsigned char>(ch);
		if (c < 0x20 || c > 0x7e)
			return false;
	}
	return true;
}

template <typename Number> char *put_number(char *out, Number n)
{
	return std::to_chars(out, out + 24, n).ptr;
}

// Writes each finding as its own line, without building strings: a file
// whose every record has one is an ordinary input.
class Checker {
public:
	Checker() : out_(STDOUT_FILENO) {}

	Output &out() { return out_; }
	std::size_t findings() const { return findings_; }

	void record(std::size_t n, const char *bytes)
	{
		for (const layout::Field &f : layout::text_fields)
			field(n, bytes, f);
		auto native =
		    recordio::record_time(bytes, recordio::ByteOrder::native);
		auto swapped =
		    recordio::record_time(bytes, recordio::other_byte_order());
		if (!plausible_time(native) && plausible_time(swapped)) {
			char *end = put_number(put(start(n), "time "), native);
			end = put(end,
			    " looks stored in the other byte order (would be ");
			end = put_time(end, swapped);
			finish(put(end, ")"));
		}
	}

private:
	static constexpr std::size_t longest_finding = 256;

	void field(std::size_t n, const char *bytes, const layout::Field &f)
	{
		std::string_view text = recordio::field_view(bytes, f);
		if (text.size() == f.width) {
			char *end = put(put(start(n), f.name), " fills its ");
			end = put_number(end, f.width);
			finish(put(end, " bytes with no terminating zero"));
		}
		if (!printable(text)) {
			char *end = put(put(start(n), f.name),
			    " has non-printable bytes: \"");
			end = put_escaped(end, text);
			finish(put(end, "\""));
		}
		for (std::size_t i = text.size(); i < f.width; i++)
			if (bytes[f.offset + i] != '\0') {
				char *end = put(start(n), f.name);
				finish(put(end,
				    " has non-zero bytes after its "
				    "terminating zero"));
				break;
			}
	}

	// "record N: ", at the start of a finding's line.
	char *start(std::size_t n)
	{
		findings_++;
		return put(
		    put_number(put(out_.room(longest_finding), "record "), n),
		    ": ");
	}

	void finish(char *end)
	{
		*end++ = '\n';
		out_.wrote(end);
	}

	Output out_;
	std::size_t findings_ = 0;
};

// Asks the reader itself; the file's facts only explain a refusal.
std::optional<std::string> reader_refusal(
    const std::string &file, const FileFacts &facts)
{
	if (auto why = facts.refusal())
		return why;
	if (utmpname(file.c_str()) == 0)
		return name_refused;
	bool accepted = facts.size == 0 || getutent() != nullptr;
	endutent();
	if (!accepted)
		return "read error";
	return std::nullopt;
}

// Looks at every whole record of the file; false with errno on a failure.
bool check_records(const std::string &file, Checker &checker)
{
	int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (fd < 0)
		return false;
	constexpr std::size_t block = 1638 * layout::record_size;
	static char buffer[block];
	std::size_t held = 0, n = 0;
	for (;;) {
		ssize_t got = read_some(fd, buffer + held, block - held);
		if (got <= 0) {
			int err = errno;
			::close(fd);
			errno = err;
			return got == 0;
		}
		held += static_cast<std::size_t>(got);
		std::size_t whole = held - held % layout::record_size;
		for (std::size_t at = 0; at < whole; at += layout::record_size)
			checker.record(n++, buffer + at);
		std::copy(buffer + whole, buffer + held, buffer);
		held -= whole;
	}
}

} // namespace

Outcome check(const std::string &file)
{
	FileFacts facts = inspect(file);
	if (!facts.open_error.empty())
		throw Failure(
		    Outcome::file_error, file + ": " + facts.open_error);
	Checker checker;
	Output &out = checker.out();
	out.append(escape(file));
	out.print(": {} bytes, {} whole records", facts.size,
	    facts.size / record_size);
	if (facts.size % record_size != 0)
		out.print(" and {} bytes over", facts.size % record_size);
	out.append("\n");

	auto refusal = reader_refusal(file, facts);
	if (refusal)
		out.print("reader: refuses: {}\n", *refusal);
	else
		out.append("reader: accepts\n");
	Outcome outcome =
	    refusal || !facts.regular ? Outcome::file_error : Outcome::ok;
	if (facts.regular) {
		if (!check_records(file, checker)) {
			complain_errno(file, errno);
			outcome = Outcome::file_error;
		}
		out.print("{} findings\n", checker.findings());
	}
	if (!out.finish())
		fail_system("standard output", out.error());
	return outcome;
}

} // namespace loginrec
