// One JSON object, as list --json prints it, turned into a record.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "recordio/recordio.hpp"

namespace loginrec {

class JsonRecordParser {
public:
	JsonRecordParser();
	~JsonRecordParser();
	JsonRecordParser(const JsonRecordParser &) = delete;
	JsonRecordParser &operator=(const JsonRecordParser &) = delete;

	// The length of the JSON value at the start of text, which is
	// parsed in place and so changed; nothing when text ends within the
	// value.  text has a zero byte after it; ascii says that it holds no
	// byte over 0x7f, so that the encoding need not be checked.
	std::optional<std::size_t> read(std::span<char> text, bool ascii);
	// Throws the error of a value that ran to the end of the input.
	[[noreturn]] void fail_at_the_end();
	// The record of the value read last, whose text must still be held.
	recordio::RecordView record() const;
	// Where in the text read the failure of read(), fail_at_the_end()
	// or record(), a bad_input Failure that says what is wrong, lies.
	std::size_t error_offset() const;

private:
	class Handler;
	std::unique_ptr<Handler> handler_;
};

} // namespace loginrec
