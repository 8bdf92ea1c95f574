// The records make reads: JSON objects one after another, each made into
// a record by the one codec, recordio::encode.  Every failure about the
// input names it and the line and column where it is at fault.
#pragma once

#include <string>

#include "json/json_record.hpp"
#include "json/value_reader.hpp"
#include "recordio/recordio.hpp"

namespace loginrec {

class JsonRecords {
public:
	// The input open at fd, named name in messages.
	JsonRecords(int fd, std::string name);

	// The next record, stored in order, valid until the next call; null
	// at the end of the input.
	const recordio::Bytes *next(recordio::ByteOrder order);

private:
	void encode(recordio::ByteOrder order);
	// "in:3:14", where the value read last is at fault at offset.
	std::string where(std::size_t offset) const;

	std::string name_;
	ValueReader values_;
	JsonRecordParser parser_;
	recordio::Bytes record_{};
};

} // namespace loginrec
