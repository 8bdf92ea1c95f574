#include "json/json_record.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "json/record_fields.hpp"
#include "text/messages.hpp"

namespace loginrec {

// The object is taken apart by rapidjson's event parser so that nothing
// is built per object: the parser's events go to the record's fields,
// which land in reused buffers.
class JsonRecordParser::Handler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
	// The length of the value at the start of text, parsed in place, or
	// nothing when text ends within it.  text has a zero byte after it.
	std::optional<std::size_t> read(std::span<char> text, bool ascii)
	{
		start();
		if (std::string_view(
		        text.data(), std::min<std::size_t>(text.size(), 3)) ==
		    "\xef\xbb\xbf")
			fail_input(
			    "a UTF-8 byte-order mark: the input must start "
			    "with the object itself");
		rapidjson::InsituStringStream stream(text.data());
		text_ = text;
		if (!read_json(stream, ascii)) {
			std::size_t at = reader_.GetErrorOffset();
			error_offset_ = at;
			if (at >= text.size())
				return std::nullopt;
			fail_input(parse_error(text, at));
		}
		return stream.Tell();
	}

	// The error of a value that ran to the end of the input.
	[[noreturn]] void fail_at_the_end()
	{
		fail_input(std::string("bad JSON: ") +
		    rapidjson::GetParseError_En(reader_.GetParseErrorCode()));
	}

	// The record of the value read last.  A refused time is said where
	// its value starts.
	recordio::RecordView record()
	{
		if (!object_)
			fail_input("not a JSON object");
		try {
			return fields_.record();
		} catch (const Failure &) {
			if (fields_.time_at_fault())
				error_offset_ = time_offset_;
			throw;
		}
	}

	std::size_t error_offset() const { return error_offset_; }

	// The parser's message, or a plainer one for what people get wrong.
	// The text was parsed in place, but not beyond the error, so the
	// byte at fault is as it came.
	std::string parse_error(std::span<char> text, std::size_t at)
	{
		auto c = at < text.size() ? static_cast<unsigned char>(text[at])
		                          : 0x20;
		if (c == 0)
			return "bad JSON: a zero byte";
		if (c < 0x20)
			return fmt::format("a raw control byte 0x{:02x}", c) +
			    " (escape it, as list --json does)";
		if (reader_.GetParseErrorCode() ==
		    rapidjson::kParseErrorTermination)
			return fmt::format(
			    "nested more than {} levels deep", deepest);
		return std::string("bad JSON: ") +
		    rapidjson::GetParseError_En(reader_.GetParseErrorCode());
	}

	// One value and no more.  Checking that strings are UTF-8 costs
	// more than the rest of the parse; ASCII, what list --json writes,
	// is always UTF-8.
	bool read_json(rapidjson::InsituStringStream &stream, bool ascii)
	{
		constexpr unsigned flags = rapidjson::kParseStopWhenDoneFlag |
		    rapidjson::kParseInsituFlag |
		    rapidjson::kParseNumbersAsStringsFlag;
		if (ascii)
			return !reader_.Parse<flags>(stream, *this).IsError();
		return !reader_
		            .Parse<flags |
		                rapidjson::kParseValidateEncodingFlag>(
		                stream, *this)
		            .IsError();
	}

	// The parser's events.
	bool StartObject() { return open(true); }
	bool StartArray() { return open(false); }
	bool EndObject(rapidjson::SizeType) { return close(); }
	bool EndArray(rapidjson::SizeType) { return close(); }
	bool Key(const char *text, rapidjson::SizeType len, bool)
	{
		if (depth_ == 1) {
			fields_.key({text, len});
			if (fields_.in_time())
				time_offset_ =
				    value_after(static_cast<std::size_t>(
				                    text - text_.data()) +
				        len);
		}
		return true;
	}
	bool String(const char *text, rapidjson::SizeType len, bool)
	{
		if (member())
			fields_.string({text, len});
		return true;
	}
	// Numbers come as their text, so that an integer past 64 bits, of
	// either sign, is told from one written with a fraction or an
	// exponent, which is no integer whatever its value, unless it is too
	// large for one anyway.
	bool RawNumber(const char *text, rapidjson::SizeType length, bool)
	{
		const char *end = text + length;
		std::int64_t i = 0;
		auto parsed = std::from_chars(text, end, i);
		if (parsed.ec == std::errc() && parsed.ptr == end) {
			if (member())
				fields_.integer(i);
			else
				other_value();
			return true;
		}
		if (std::string_view(text, length).find_first_of(".eE") ==
		    std::string_view::npos)
			return number_out_of_range();
		constexpr double two_to_63 = 9223372036854775808.0;
		double d = 0;
		std::from_chars(text, end, d);
		if (d >= two_to_63 || d < -two_to_63)
			return number_out_of_range();
		other_value();
		return true;
	}
	bool Default()
	{
		other_value();
		return true;
	}

private:
	// Where the value of the key whose text, parsed in place, ends at
	// offset starts: past the rest of the key as written, the colon and
	// white space, which the parse leaves as they were.
	std::size_t value_after(std::size_t offset) const
	{
		std::string_view rest(text_.data(), text_.size());
		offset = std::min(rest.find(':', offset), rest.size());
		std::size_t value = rest.find_first_not_of(": \t\r\n", offset);
		return std::min(value, rest.size());
	}

	void start()
	{
		error_offset_ = 0;
		time_offset_ = 0;
		depth_ = 0;
		object_ = false;
		fields_.clear();
	}

	// The value being read belongs to a member of the top object.
	bool member() const { return depth_ == 1 && fields_.in_member(); }

	void other_value()
	{
		if (depth_ == 0)
			object_ = false;
		if (member())
			fields_.other();
	}

	bool number_out_of_range()
	{
		if (member())
			fields_.out_of_range();
		else
			other_value();
		return true;
	}

	// Refusing to go deeper bounds the parser's recursion, and so the
	// stack it takes, whatever the input.
	bool open(bool object)
	{
		if (depth_ == 0)
			object_ = object;
		else
			other_value();
		return ++depth_ <= deepest;
	}

	bool close()
	{
		depth_--;
		return true;
	}

	static constexpr int deepest = 64;

	rapidjson::Reader reader_;
	std::span<char> text_;
	std::size_t error_offset_ = 0;
	std::size_t time_offset_ = 0;
	int depth_ = 0;
	bool object_ = false;
	RecordFields fields_;
};

JsonRecordParser::JsonRecordParser() : handler_(std::make_unique<Handler>()) {}

JsonRecordParser::~JsonRecordParser() = default;

std::optional<std::size_t> JsonRecordParser::read(
    std::span<char> text, bool ascii)
{
	return handler_->read(text, ascii);
}

void JsonRecordParser::fail_at_the_end()
{
	handler_->fail_at_the_end();
}

recordio::RecordView JsonRecordParser::record() const
{
	return handler_->record();
}

std::size_t JsonRecordParser::error_offset() const
{
	return handler_->error_offset();
}

} // namespace loginrec
