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

	// The record's bytes, valid until the next call.  line ends in a
	// zero byte past its span and is parsed in place, so it is changed.
	// Throws a bad_input Failure that says what is wrong.
	const recordio::Bytes &parse(
	    std::span<char> line, recordio::ByteOrder order);

private:
	class Handler;
	std::unique_ptr<Handler> handler_;
};

} // namespace loginrec
