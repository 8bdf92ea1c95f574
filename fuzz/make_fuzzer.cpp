// make's input: any bytes are refused with one line of plain text, or
// accepted; what is accepted, listed with list --json and made again,
// gives the same records (each field up to its first zero byte, as the
// format reads it), and another round changes nothing: a fixed point
// after one round, in either byte order.  No value longer than the
// limit is ever accepted, and reading many values at a time gives what
// reading one at a time gives.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "commands/list.hpp"
#include "commands/make.hpp"
#include "in_process.hpp"
#include "json/json_records.hpp"
#include "json/value_reader.hpp"
#include "text/escape.hpp"

namespace {

using in_process::require;

// The records make writes for input, or the failure it reports.
bool made(const std::string &input, recordio::ByteOrder order,
    std::string &records, std::string &refusal)
{
	in_process::prepare(input);
	try {
		loginrec::make({order, "-", "-"});
	} catch (const loginrec::Failure &e) {
		refusal = in_process::message_line(e);
		return false;
	}
	records = in_process::output();
	return true;
}

// The records of input read with or without batches, or the failure.
std::string read_json(const std::string &input, loginrec::Batches batches)
{
	in_process::prepare(input);
	loginrec::JsonRecords records(STDIN_FILENO, "-", batches);
	std::string out;
	try {
		while (const auto *r = records.next(recordio::ByteOrder::big))
			out.append(reinterpret_cast<const char *>(r->data()),
			    r->size());
	} catch (const loginrec::Failure &e) {
		return std::string("failure: ") + e.what();
	}
	return out;
}

// The records with every byte after a field's first zero byte zeroed:
// what list shows of them.
std::string as_shown(std::string records)
{
	namespace layout = recordio::layout;
	for (std::size_t at = 0; at < records.size(); at += layout::record_size)
		for (const layout::Field &f : layout::text_fields) {
			std::size_t length =
			    recordio::field_view(records.data() + at, f).size();
			std::fill_n(records.begin() +
			        static_cast<std::ptrdiff_t>(
			            at + f.offset + length),
			    f.width - length, '\0');
		}
	return records;
}

// What list --json prints of the records.
std::string listed(const std::string &records, recordio::ByteOrder order)
{
	in_process::prepare(records);
	loginrec::ListRun list;
	list.reading.print.layout = loginrec::Layout::json;
	list.reading.read.order = order;
	list.reading.machines = {{"", {"-"}}};
	list.reading.read.layout_check = false;
	list.selection.free_slots = true;
	loginrec::list(list);
	return in_process::output();
}

// Inputs are short and the limit on a value is 64 KiB, so a byte 0xff
// followed by a count c stands for c KiB of spaces, which JSON allows
// between the tokens of a value: values past the limit are then as easy
// to reach as any other.  (0xff is never in UTF-8; the other bytes that
// are not stay to test the check.)
std::string expanded(const std::uint8_t *data, std::size_t size)
{
	constexpr std::size_t most = std::size_t{1} << 20;
	std::string out;
	for (std::size_t i = 0; i < size; i++) {
		if (data[i] == 0xff && i + 1 < size && out.size() < most)
			out.append(std::size_t{data[++i]} * 1024, ' ');
		else
			out += static_cast<char>(data[i]);
	}
	return out;
}

// The length of the longest value in a text of JSON values, from its
// opening bracket to its closing one, strings skipped whole.
std::size_t longest_value(const std::string &text)
{
	std::size_t longest = 0, start = 0, depth = 0;
	bool in_string = false;
	for (std::size_t i = 0; i < text.size(); i++) {
		char c = text[i];
		if (in_string) {
			if (c == '\\')
				i++;
			else if (c == '"')
				in_string = false;
		} else if (c == '"') {
			in_string = true;
		} else if (c == '{' || c == '[') {
			if (depth++ == 0)
				start = i;
		} else if ((c == '}' || c == ']') && depth > 0 &&
		    --depth == 0) {
			longest = std::max(longest, i + 1 - start);
		}
	}
	return longest;
}

bool one_plain_line(const std::string &line)
{
	for (std::size_t i = 0; i + 1 < line.size(); i++)
		if (line[i] < 0x20 || line[i] > 0x7e)
			return false;
	return !line.empty() && line.back() == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(
    const std::uint8_t *data, std::size_t size)
{
	const std::string input = expanded(data, size);
	const std::string batched =
	                      read_json(input, loginrec::Batches::where_built),
	                  alone = read_json(input, loginrec::Batches::never);
	require(batched == alone,
	    "reading many values at a time changes no record and no failure: " +
	        loginrec::escape(batched) + " against " +
	        loginrec::escape(alone));
	for (auto order :
	    {recordio::ByteOrder::big, recordio::ByteOrder::little}) {
		std::string records, refusal;
		if (!made(input, order, records, refusal)) {
			require(one_plain_line(refusal),
			    "a refusal is one line of plain text: " + refusal);
			continue;
		}
		require(records.size() % recordio::layout::record_size == 0,
		    "whole records");
		require(longest_value(input) <= loginrec::longest_value,
		    "no value past the limit is accepted");
		if (records.empty())
			continue;
		std::string again, third, refused;
		require(made(listed(records, order), order, again, refused),
		    "what list --json prints is accepted: " + refused);
		require(again == as_shown(records),
		    "list --json and make give the records back");
		require(made(listed(again, order), order, third, refused) &&
		        third == again,
		    "a second round changes nothing");
	}
	return 0;
}
