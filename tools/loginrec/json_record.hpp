// One JSON object, as list --json prints it, turned into a record.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "recordio.hpp"

namespace loginrec {

class JsonRecordParser {
public:
	JsonRecordParser();
	~JsonRecordParser();
	JsonRecordParser(const JsonRecordParser &) = delete;
	JsonRecordParser &operator=(const JsonRecordParser &) = delete;

	// The record's bytes, valid until the next call.  text ends in a
	// zero byte past its span and is parsed in place, so it is changed.
	// Throws a bad_input Failure that says what is wrong, and where:
	// error_offset() in text.
	// The length of the JSON value at the start of text; nothing when
	// text ends within the value and more may follow.  text has a zero
	// byte after it and is not changed; ascii says that it holds no byte
	// over 0x7f, so that the encoding need not be checked.
	std::optional<std::size_t> read(
	    std::string_view text, bool ascii, bool more_may_follow);
	// The record of the value read last, whose text must still be held.
	const recordio::Bytes &build(recordio::ByteOrder order);
	// Both throw a bad_input Failure that says what is wrong, and where:
	// error_offset() in the text read.
	std::size_t error_offset() const;

private:
	class Handler;
	std::unique_ptr<Handler> handler_;
};

} // namespace loginrec
