// A build without a parser that reads many values at a time parses each
// value alone.
#include "json/json_batch.hpp"

namespace loginrec {

class JsonBatch::Stream {};

bool JsonBatch::reads_many()
{
	return false;
}

JsonBatch::JsonBatch() = default;

JsonBatch::~JsonBatch() = default;

std::size_t JsonBatch::read(ValueReader &)
{
	return 0;
}

void JsonBatch::leave_rest() {}

} // namespace loginrec
