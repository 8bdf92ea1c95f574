#include "json_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <numeric>
#include <optional>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <stdexcept>
#include <string>
#include <string_view>

#include "escape.hpp"
#include "messages.hpp"

namespace loginrec {

// The object is taken apart by rapidjson's event parser so that nothing
// is built per object: the fields land in reused buffers.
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

	// The record of the value read last.
	const recordio::Bytes &build(recordio::ByteOrder order)
	{
		if (!object_)
			fail_input("not a JSON object");
		if (!key_problem_.empty())
			fail_input(key_problem_);
		for (const Text &t : texts_)
			check_text(t);
		check_time();
		try {
			record_ = recordio::encode(
			    recordio::RecordView{texts_[0].bytes,
			        texts_[1].bytes, texts_[2].bytes, time_},
			    order);
		} catch (const std::length_error &e) {
			fail_input(e.what());
		}
		return record_;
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
		    rapidjson::kParseInsituFlag;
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
		if (depth_ == 1)
			key({text, len});
		return true;
	}
	bool String(const char *text, rapidjson::SizeType len, bool)
	{
		if (Text *t = text_value())
			t->state = encodes_surrogate({text, len})
			    ? State::surrogate
			    : t->take({text, len}) ? State::given
			                           : State::malformed;
		else if (time_value())
			time_state_ = TimeState::not_integer;
		return true;
	}
	bool Int(int i) { return Int64(i); }
	bool Uint(unsigned u) { return Int64(u); }
	bool Int64(std::int64_t i)
	{
		if (time_value()) {
			time_ = i;
			time_state_ = TimeState::given;
		} else {
			other_value();
		}
		return true;
	}
	bool Uint64(std::uint64_t u)
	{
		if (u <= static_cast<std::uint64_t>(INT64_MAX))
			return Int64(static_cast<std::int64_t>(u));
		return number_out_of_range();
	}
	// A number written with a fraction or an exponent is no integer,
	// whatever its value, unless it is too large for one anyway.
	bool Double(double d)
	{
		constexpr double two_to_63 = 9223372036854775808.0;
		if (d >= two_to_63 || d < -two_to_63)
			return number_out_of_range();
		if (time_value())
			time_state_ = TimeState::not_integer;
		else
			other_value();
		return true;
	}
	bool Default()
	{
		other_value();
		return true;
	}

private:
	enum class State { absent, given, malformed, surrogate, not_string };

	// The parser decodes a \u escape of a lone low surrogate into the
	// bytes ED B0..BF, which are not UTF-8; a lone high one it refuses.
	static bool encodes_surrogate(std::string_view text)
	{
		for (std::size_t i = 0; i + 1 < text.size(); i++)
			if (static_cast<unsigned char>(text[i]) == 0xed &&
			    static_cast<unsigned char>(text[i + 1]) >= 0xa0)
				return true;
		return false;
	}
	enum class TimeState { absent, given, out_of_range, not_integer };
	struct Text {
		recordio::layout::Field field;
		State state = State::absent;
		// The field's bytes: the parsed string itself, which lives
		// in the input being parsed, or its unescaping.
		std::string_view bytes;
		std::string unescaped;

		bool take(std::string_view text)
		{
			if (std::find(text.begin(), text.end(), '\\') ==
			    text.end()) {
				bytes = text;
				return true;
			}
			if (!unescape_into(unescaped, text))
				return false;
			bytes = unescaped;
			return true;
		}
	};
	static constexpr int time_key = recordio::layout::text_fields.size(),
	                     unknown_key = -1;

	void start()
	{
		error_offset_ = 0;
		depth_ = 0;
		object_ = false;
		current_ = unknown_key;
		key_problem_.clear();
		for (Text &t : texts_) {
			t.state = State::absent;
			t.bytes = {};
		}
		time_state_ = TimeState::absent;
		time_ = 0;
	}

	void key(std::string_view name)
	{
		current_ = key_index(name);
		if (!key_problem_.empty())
			return;
		if (current_ == unknown_key)
			key_problem_ =
			    "unknown key \"" + std::string(name) + "\"";
		else if (seen(current_))
			key_problem_ =
			    "duplicate key \"" + std::string(name) + "\"";
	}

	static int key_index(std::string_view name)
	{
		if (name == recordio::layout::time_name)
			return time_key;
		for (int i = 0; i < time_key; i++)
			if (name ==
			    recordio::layout::text_fields
			        [static_cast<std::size_t>(i)]
			            .name)
				return i;
		return unknown_key;
	}

	bool seen(int i) const
	{
		return i == time_key
		    ? time_state_ != TimeState::absent
		    : texts_[static_cast<std::size_t>(i)].state !=
		        State::absent;
	}

	// The value being read belongs to the top object's key current_.
	bool member_value() const
	{
		return depth_ == 1 && current_ != unknown_key;
	}
	Text *text_value()
	{
		return member_value() && current_ != time_key
		    ? &texts_[static_cast<std::size_t>(current_)]
		    : nullptr;
	}
	bool time_value() const
	{
		return member_value() && current_ == time_key;
	}

	void other_value()
	{
		if (depth_ == 0)
			object_ = false;
		if (Text *t = text_value())
			t->state = State::not_string;
		else if (time_value())
			time_state_ = TimeState::not_integer;
	}

	bool number_out_of_range()
	{
		if (time_value())
			time_state_ = TimeState::out_of_range;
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

	static void check_text(const Text &t)
	{
		if (t.state == State::not_string)
			fail_input(
			    std::string(t.field.name) + " is not a string");
		if (t.state == State::surrogate)
			fail_input(std::string(t.field.name) +
			    " holds a lone UTF-16 surrogate, which is no "
			    "character");
		if (t.state == State::malformed)
			fail_input(std::string(t.field.name) +
			    " has a malformed hex escape");
		if (t.bytes.size() > t.field.width)
			fail_input(std::string(t.field.name) +
			    " is longer than " + std::to_string(t.field.width) +
			    " bytes");
	}

	void check_time() const
	{
		if (time_state_ == TimeState::out_of_range)
			fail_input(
			    "time is out of range for a signed 64-bit integer");
		if (time_state_ == TimeState::not_integer)
			fail_input("time is not an integer");
	}

	static constexpr int deepest = 64;

	rapidjson::Reader reader_;
	std::size_t error_offset_ = 0;
	int depth_ = 0;
	bool object_ = false;
	int current_ = unknown_key;
	std::string key_problem_;
	Text texts_[recordio::layout::text_fields.size()] = {
	    {recordio::layout::line, State::absent, {}, {}},
	    {recordio::layout::name, State::absent, {}, {}},
	    {recordio::layout::host, State::absent, {}, {}}};
	TimeState time_state_ = TimeState::absent;
	std::int64_t time_ = 0;
	recordio::Bytes record_{};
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

const recordio::Bytes &JsonRecordParser::build(recordio::ByteOrder order)
{
	return handler_->build(order);
}

std::size_t JsonRecordParser::error_offset() const
{
	return handler_->error_offset();
}

} // namespace loginrec
