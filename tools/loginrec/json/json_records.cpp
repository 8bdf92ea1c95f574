#include "json/json_records.hpp"

#include <stdexcept>

#include "base/failure.hpp"

namespace loginrec {

JsonRecords::JsonRecords(int fd, std::string name, Batches batches)
    : name_(std::move(name)), batched_(batches == Batches::where_built),
      values_(fd)
{}

std::string JsonRecords::where(std::size_t offset)
{
	TextPosition at = values_.position_of(offset);
	return name_ + ":" + std::to_string(at.line) + ":" +
	    std::to_string(at.column);
}

const recordio::Bytes *JsonRecords::next(recordio::ByteOrder order)
{
	std::optional<std::size_t> length;
	try {
		if (!values_.next_value())
			return nullptr;
		length = read_batched(order);
		if (!length)
			length = read_alone(order);
	} catch (const Failure &e) {
		throw e.of(e.outcome == Outcome::bad_input
		        ? where(parser_.error_offset())
		        : name_);
	}
	if (values_.too_long(length))
		fail_input(where(0) + ": a value longer than " +
		    std::to_string(longest_value) + " bytes");
	values_.consume(*length);
	return &record_;
}

// The value's length where the batch took it and its members make a
// record; nothing where the value is to be parsed alone, which finds
// what is wrong with it, where.
std::optional<std::size_t> JsonRecords::read_batched(recordio::ByteOrder order)
{
	std::size_t length = batched_ ? batch_.read(values_) : 0;
	if (length == 0)
		return std::nullopt;
	try {
		encode(batch_.fields().record(), order);
		return length;
	} catch (const Failure &) {
		batch_.leave_rest();
		return std::nullopt;
	}
}

std::optional<std::size_t> JsonRecords::read_alone(recordio::ByteOrder order)
{
	std::optional<std::size_t> length =
	    parser_.read(values_.held_to_change(), values_.held_ascii());
	if (!values_.too_long(length)) {
		if (!length)
			parser_.fail_at_the_end();
		encode(parser_.record(), order);
	}
	return length;
}

// The codec checks each field's width.
void JsonRecords::encode(
    const recordio::RecordView &record, recordio::ByteOrder order)
{
	try {
		record_ = recordio::encode(record, order);
	} catch (const std::length_error &e) {
		fail_input(e.what());
	}
}

} // namespace loginrec
