#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <fmt/format.h>
#include <iterator>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <utmp.h>

#include "commands.hpp"
#include "diagnose.hpp"
#include "fields.hpp"

namespace loginrec {
namespace {

constexpr auto record_size = static_cast<std::int64_t>(recordio::record_size);

struct Field {
	const char *name;
	std::size_t offset;
	std::size_t width;
};

constexpr Field fields[] = {
    {"line", 0, recordio::line_width},
    {"name", recordio::line_width, recordio::name_width},
    {"host", recordio::line_width + recordio::name_width, recordio::host_width},
};

// Times a login record plausibly holds: from 1970 to about 2242.
bool plausible_time(std::int64_t t)
{
	return t > 0 && t < (std::int64_t{1} << 33);
}

std::vector<std::string> field_findings(const char *bytes, const Field &f)
{
	std::vector<std::string> out;
	std::string_view text = field_bytes(bytes + f.offset, f.width);
	if (text.size() == f.width)
		out.push_back(fmt::format(
		    "{} fills its {} bytes with no terminating zero", f.name,
		    f.width));
	if (std::any_of(text.begin(), text.end(), [](char ch) {
		    auto c = static_cast<unsigned char>(ch);
		    return c < 0x20 || c > 0x7e;
	    }))
		out.push_back(fmt::format("{} has non-printable bytes: \"{}\"",
		    f.name, escape(text)));
	for (std::size_t i = text.size(); i < f.width; i++)
		if (bytes[f.offset + i] != '\0') {
			out.push_back(fmt::format(
			    "{} has non-zero bytes after its terminating zero",
			    f.name));
			break;
		}
	return out;
}

std::vector<std::string> record_findings(const char *bytes)
{
	std::vector<std::string> out;
	for (const Field &f : fields) {
		std::vector<std::string> found = field_findings(bytes, f);
		out.insert(out.end(), std::make_move_iterator(found.begin()),
		    std::make_move_iterator(found.end()));
	}

	const auto *time = reinterpret_cast<const unsigned char *>(
	    bytes + recordio::time_offset);
	auto native = recordio::load_time(time, recordio::ByteOrder::native);
	auto other = recordio::other_byte_order();
	auto swapped = recordio::load_time(time, other);
	if (!plausible_time(native) && plausible_time(swapped))
		out.push_back(fmt::format("time {} looks stored in the other "
		                          "byte order (would be {})",
		    native, format_time(swapped)));
	return out;
}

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

} // namespace

int check(const std::string &file)
{
	std::string shown = escape(file);
	FileFacts facts = inspect(file);
	if (!facts.open_error.empty()) {
		fmt::print(
		    stderr, "loginrec: {}: {}\n", shown, facts.open_error);
		return 1;
	}
	fmt::print("{}: {} bytes, {} whole records", shown, facts.size,
	    facts.size / record_size);
	if (facts.size % record_size != 0)
		fmt::print(" and {} bytes over", facts.size % record_size);
	fmt::print("\n");

	auto refusal = reader_refusal(file, facts);
	if (refusal)
		fmt::print("reader: refuses: {}\n", *refusal);
	else
		fmt::print("reader: accepts\n");
	if (!facts.regular)
		return 1;

	std::ifstream in(file, std::ios::binary);
	std::size_t findings = 0;
	std::array<char, recordio::record_size> bytes{};
	for (std::size_t n = 0; in.read(bytes.data(), bytes.size()); n++)
		for (const std::string &s : record_findings(bytes.data())) {
			fmt::print("record {}: {}\n", n, s);
			findings++;
		}
	fmt::print("{} findings\n", findings);
	return refusal ? 1 : 0;
}

} // namespace loginrec
