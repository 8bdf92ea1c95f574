#include "json/json_records.hpp"

#include <stdexcept>

#include "base/failure.hpp"

namespace loginrec {

JsonRecords::JsonRecords(int fd, std::string name)
    : name_(std::move(name)), values_(fd)
{}

std::string JsonRecords::where(std::size_t offset) const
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
		length = parser_.read(values_.held(), values_.held_ascii());
		if (!values_.too_long(length)) {
			if (!length)
				parser_.fail_at_the_end();
			encode(order);
		}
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

// The codec checks each field's width.
void JsonRecords::encode(recordio::ByteOrder order)
{
	try {
		record_ = recordio::encode(parser_.record(), order);
	} catch (const std::length_error &e) {
		fail_input(e.what());
	}
}

} // namespace loginrec
