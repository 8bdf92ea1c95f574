// The records make reads: JSON objects one after another, each made into
// a record by the one codec, recordio::encode.  Every failure about the
// input names it and the line and column where it is at fault.
#pragma once

#include <optional>
#include <string>

#include "json/json_batch.hpp"
#include "json/json_record.hpp"
#include "json/value_reader.hpp"
#include "recordio/recordio.hpp"

namespace loginrec {

// Whether values are read many at a time where the build can; reading
// them one at a time gives the same records and failures, slower.
enum class Batches { where_built, never };

class JsonRecords {
public:
	// The input open at fd, named name in messages.
	JsonRecords(
	    int fd, std::string name, Batches batches = Batches::where_built);

	// The next record, stored in order, valid until the next call; null
	// at the end of the input.
	const recordio::Bytes *next(recordio::ByteOrder order);

private:
	std::optional<std::size_t> read_batched(recordio::ByteOrder order);
	std::optional<std::size_t> read_alone(recordio::ByteOrder order);
	void encode(
	    const recordio::RecordView &record, recordio::ByteOrder order);
	// "in:3:14", where the value read last is at fault at offset.
	std::string where(std::size_t offset);

	std::string name_;
	bool batched_;
	ValueReader values_;
	JsonBatch batch_;
	JsonRecordParser parser_;
	recordio::Bytes record_{};
};

} // namespace loginrec
