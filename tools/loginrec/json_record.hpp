// One JSON object, as list --json prints it, turned into a record.
#pragma once

#include <memory>
#include <span>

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
	const recordio::Bytes &parse(
	    std::span<char> text, recordio::ByteOrder order);
	std::size_t error_offset() const;

private:
	class Handler;
	std::unique_ptr<Handler> handler_;
};

} // namespace loginrec
