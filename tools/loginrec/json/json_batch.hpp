// JSON record objects read many at a time, where the build has a parser
// that does so: a batch is what a ValueReader holds, up to the end of a
// line.  A value the batch cannot take whole as a record's members, and
// the rest of its batch, are left to JsonRecordParser, one value at a
// time, which takes them as well or says what is wrong where; so the
// batch changes how fast make is, never what it makes or says.
#pragma once

#include <cstddef>
#include <memory>

#include "json/record_fields.hpp"
#include "json/value_reader.hpp"

namespace loginrec {

class JsonBatch {
public:
	JsonBatch();
	~JsonBatch();
	JsonBatch(const JsonBatch &) = delete;
	JsonBatch &operator=(const JsonBatch &) = delete;

	// Whether this build reads many values at a time.
	static bool reads_many();

	// The length of the object at the start of values.held(), whose
	// members are then in fields(); 0, the length of no value, where
	// the value is left to be parsed alone.
	std::size_t read(ValueReader &values);
	RecordFields &fields() { return fields_; }
	// The object read last makes no record: it is left to be parsed
	// alone, with the rest of its batch.
	void leave_rest();

private:
	class Stream;
	std::unique_ptr<Stream> stream_;
	RecordFields fields_;
};

} // namespace loginrec
