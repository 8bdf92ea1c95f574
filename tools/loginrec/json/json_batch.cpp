// Batches read by simdjson's on-demand parser.  It checks a batch's
// UTF-8, and the bytes allowed in its strings, before it hands out the
// first object; an error there, or in an object, leaves the rest of the
// batch to be parsed alone, where the error is found again and said.
#include "json/json_batch.hpp"

#include <cstring>
#include <simdjson.h>
#include <string_view>
#include <utility>

namespace loginrec {
namespace {

namespace ondemand = simdjson::ondemand;

static_assert(held_padding >= simdjson::SIMDJSON_PADDING);

// A string or an integer, as a member takes it; any other value, and a
// number that is not an integer of 64 bits, is left to be parsed alone.
// A string that lies before plain_end is taken as it stands in the
// input, its quotes dropped, with no copy to unescape it.  Every value
// is consumed: one that is not is skipped by its brackets alone, and
// what follows it goes unchecked.
bool take_value(
    ondemand::value value, const char *plain_end, RecordFields &fields)
{
	ondemand::json_type type{};
	if (value.type().get(type) != simdjson::SUCCESS)
		return false;
	if (type == ondemand::json_type::string) {
		std::string_view text = value.raw_json_token();
		if (text.data() + text.size() > plain_end) {
			if (value.get_string().get(text) != simdjson::SUCCESS)
				return false;
			fields.string(text);
			return true;
		}
		ondemand::raw_json_string raw;
		if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS)
			return false;
		while (!text.empty() && json_space(text.back()))
			text.remove_suffix(1);
		if (text.size() < 2 || text.back() != '"')
			return false;
		fields.string(text.substr(1, text.size() - 2), true);
		return true;
	}
	std::int64_t number = 0;
	if (type != ondemand::json_type::number ||
	    value.get_int64().get(number) != simdjson::SUCCESS)
		return false;
	fields.integer(number);
	return true;
}

// The member a key names, read where it lies in the input (after its
// opening quote) when it is one of the four as they are written, with
// no escape; else empty.
std::string_view known_key(const char *key)
{
	for (std::string_view name :
	    {recordio::layout::line.name, recordio::layout::name.name,
	        recordio::layout::host.name, recordio::layout::time_name})
		if (std::memcmp(key, name.data(), name.size()) == 0 &&
		    key[name.size()] == '"')
			return name;
	return {};
}

// The members of an object, each of a known key.
bool take_object(ondemand::document_reference document, const char *plain_end,
    RecordFields &fields)
{
	fields.clear();
	ondemand::object object;
	if (document.get_object().get(object) != simdjson::SUCCESS)
		return false;
	for (auto member : object) {
		ondemand::field field;
		if (std::move(member).get(field) != simdjson::SUCCESS)
			return false;
		std::string_view key = known_key(field.key().raw());
		if (key.empty() &&
		    field.unescaped_key().get(key) != simdjson::SUCCESS)
			return false;
		fields.key(key);
		if (!fields.in_member() ||
		    !take_value(field.value(), plain_end, fields))
			return false;
	}
	return true;
}

} // namespace

class JsonBatch::Stream {
public:
	std::size_t read(ValueReader &values, RecordFields &fields);
	void leave_rest()
	{
		slow_until_ = end_;
		live_ = false;
	}

private:
	bool start(const ValueReader &values);
	std::size_t length_read(
	    ondemand::document_reference document, const char *here);

	ondemand::parser parser_;
	ondemand::document_stream stream_;
	ondemand::document_stream::iterator at_;
	// The batch, in the reader's buffer as it was at its reads_-th read,
	// and the first byte that is not to be parsed alone.
	const char *begin_ = nullptr, *end_ = nullptr, *slow_until_ = nullptr;
	std::size_t reads_ = 0;
	// Whether at_ is at an object of the batch, and whether it was
	// handed out.
	bool live_ = false, taken_ = false;
};

// The batch: what is held from the value on, to its end when it is the
// end of the input; else up to the last newline that leaves a value at
// the longest after it, so that the reader need not read more, and so
// move what it holds, before the batch is done; or, where there is none,
// the value's own line.  False where there is no batch, or no object
// in it: that much is then left to be parsed alone, so that each byte
// held is looked at here a bounded number of times, however long its
// line.
bool JsonBatch::Stream::start(const ValueReader &values)
{
	std::string_view held(values.held().data(), values.held().size());
	begin_ = held.data();
	end_ = begin_ + held.size();
	if (!values.held_to_the_end()) {
		std::size_t line_end = held.size() > longest_value
		    ? held.rfind('\n', held.size() - longest_value)
		    : held.npos;
		if (line_end == held.npos)
			line_end = held.find('\n');
		if (line_end == held.npos)
			return false;
		end_ = begin_ + line_end + 1;
	}
	std::size_t size = static_cast<std::size_t>(end_ - begin_);
	if (parser_.iterate_many(begin_, size, held_most).get(stream_) !=
	    simdjson::SUCCESS)
		return false;
	at_ = stream_.begin();
	live_ = at_ != stream_.end();
	return live_;
}

// The length of the object just read, which starts at here: up to the
// last byte before the next value that is no whitespace, which must be
// its closing brace; the batch's last object is measured by its tokens.
std::size_t JsonBatch::Stream::length_read(
    ondemand::document_reference document, const char *here)
{
	const char *next = nullptr;
	if (document.current_location().get(next) != simdjson::SUCCESS)
		return at_.source().size();
	while (next > here && json_space(next[-1]))
		next--;
	return next > here && next[-1] == '}'
	    ? static_cast<std::size_t>(next - here)
	    : 0;
}

std::size_t JsonBatch::Stream::read(ValueReader &values, RecordFields &fields)
{
	const char *here = values.held().data();
	if (values.reads() != reads_) {
		reads_ = values.reads();
		live_ = false;
		slow_until_ = nullptr;
	}
	if (here < slow_until_)
		return 0;
	if (live_ && taken_) {
		++at_;
		live_ = at_ != stream_.end();
	}
	taken_ = false;
	if (!live_ && !start(values)) {
		leave_rest();
		return 0;
	}
	ondemand::document_reference document;
	if (begin_ + at_.current_index() != here ||
	    (*at_).get(document) != simdjson::SUCCESS ||
	    !take_object(document, here + values.plain_length(), fields)) {
		leave_rest();
		return 0;
	}
	std::size_t length = length_read(document, here);
	if (length == 0 || length > longest_value) {
		leave_rest();
		return 0;
	}
	taken_ = true;
	return length;
}

bool JsonBatch::reads_many()
{
	return true;
}

JsonBatch::JsonBatch() : stream_(std::make_unique<Stream>()) {}

JsonBatch::~JsonBatch() = default;

std::size_t JsonBatch::read(ValueReader &values)
{
	return stream_->read(values, fields_);
}

void JsonBatch::leave_rest()
{
	stream_->leave_rest();
}

} // namespace loginrec
