/*
 * Gathers the members of one JSON object and makes a record view of them. A caller clears the
 * state, then gives each key followed by its value; key() picks the slot that the value calls
 * fill. Faults are only noted as the members come, and record() raises the first: a bad key, then
 * the text fields in order, then the time.
 */
#include "json/record_fields.hpp"

#include <algorithm>
#include <cstring>

#include "base/failure.hpp"
#include "text/escape.hpp"
#include "text/time_parse.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

// The parser decodes a \u escape of a lone low surrogate into the bytes
// ED B0..BF, which are not UTF-8; a lone high one it refuses itself.
bool encodes_surrogate(std::string_view text)
{
	// Written as i + 1 < size() so that an empty string does not wrap around. ED B0 80, U+DC00, is
	// caught at its first byte, while ED 9F BF, U+D7FF, is a real character and passes.
	for (std::size_t i = 0; i + 1 < text.size(); i++)
		if (static_cast<unsigned char>(text[i]) == 0xed &&
		    static_cast<unsigned char>(text[i + 1]) >= 0xa0)
			return true;
	return false;
}

// A key the parser gives against one of the four, of a length known
// where this is inlined, so that the compare is one of words.
bool is_key(std::string_view name, std::string_view key)
{
	return name.size() == key.size() &&
	    std::memcmp(name.data(), key.data(), key.size()) == 0;
}

} // namespace

void RecordFields::Text::take(std::string_view text, bool as_it_stands)
{
	if (as_it_stands) {
		bytes = text;
		state = State::given;
		return;
	}
	unescaped.clear();
	if (encodes_surrogate(text)) {
		state = State::surrogate;
		return;
	}
	if (std::find(text.begin(), text.end(), '\\') == text.end()) {
		bytes = text;
		state = State::given;
		return;
	}
	state =
	    unescape_into(unescaped, text) ? State::given : State::malformed;
	// Set even when malformed, since check() refuses that state before record() gives the bytes
	// out. The view points into unescaped, so it lasts only until this field takes another string.
	bytes = unescaped;
}

void RecordFields::Text::check() const
{
	if (state == State::given || state == State::absent)
		return;
	std::string name(field.name);
	if (state == State::wrong_type)
		fail_input(name + " is not a string");
	if (state == State::surrogate)
		fail_input(name +
		    " holds a lone UTF-16 surrogate, which is no character");
	if (state == State::malformed)
		fail_input(name + " has a malformed hex escape");
}

void RecordFields::clear()
{
	for (Text &t : texts_) {
		t.state = State::absent;
		t.bytes = {};
	}
	time_state_ = TimeState::absent;
	time_ = 0;
	time_at_fault_ = false;
	current_ = unknown;
	key_problem_.clear();
}

std::size_t RecordFields::member_named(std::string_view name) const
{
	if (is_key(name, layout::time_name))
		return time;
	// The index found is used on texts_ too, so text_fields must keep the order of texts_.
	for (std::size_t i = 0; i < fields; i++)
		if (is_key(name, layout::text_fields[i].name))
			return i;
	return unknown;
}

void RecordFields::key(std::string_view name)
{
	current_ = member_named(name);
	// The first bad key is the one reported, but current_ has moved already, so the value that
	// follows still goes to its own member.
	if (!key_problem_.empty())
		return;
	if (current_ == unknown)
		key_problem_ = "unknown key \"" + std::string(name) + "\"";
	else if (seen(current_))
		key_problem_ = "duplicate key \"" + std::string(name) + "\"";
}

bool RecordFields::seen(std::size_t member) const
{
	// Only a value moves a state away from absent, so a key is a duplicate once its member has had
	// one.
	return member == time ? time_state_ != TimeState::absent
	                      : texts_[member].state != State::absent;
}

RecordFields::Text *RecordFields::text()
{
	// Text indices come first, then time, then unknown, so one compare rules out both of the
	// others.
	return current_ < fields ? &texts_[current_] : nullptr;
}

void RecordFields::string(std::string_view text, bool as_it_stands)
{
	if (Text *t = this->text()) {
		t->take(text, as_it_stands);
	} else if (current_ == time) {
		// A time as the tables show it reads as the number it shows.
		std::optional<std::int64_t> shown = read_shown_time(text);
		time_ = shown.value_or(0);
		time_state_ = shown ? TimeState::given : TimeState::not_integer;
	}
}

void RecordFields::integer(std::int64_t value)
{
	if (current_ == time) {
		time_ = value;
		time_state_ = TimeState::given;
	} else {
		other();
	}
}

void RecordFields::out_of_range()
{
	if (current_ == time)
		time_state_ = TimeState::out_of_range;
	else
		other();
}

void RecordFields::other()
{
	// A value under an unknown key changes nothing here, as key() has noted the problem.
	if (Text *t = text())
		t->state = State::wrong_type;
	else if (current_ == time)
		time_state_ = TimeState::not_integer;
}

void RecordFields::check_time() const
{
	// Set before the throw, for the caller to ask afterwards. It stays false when a key or text
	// field was refused first, even if the time is wrong too.
	time_at_fault_ = time_state_ == TimeState::out_of_range ||
	    time_state_ == TimeState::not_integer;
	if (time_state_ == TimeState::out_of_range)
		fail_input("time is out of range for a signed 64-bit integer");
	if (time_state_ == TimeState::not_integer)
		fail_input("time is not an integer, nor a time as the tables "
		           "show it (2026-12-22T09:00:00Z)");
}

recordio::RecordView RecordFields::record() const
{
	if (!key_problem_.empty())
		fail_input(key_problem_);
	for (const Text &t : texts_)
		t.check();
	check_time();
	// Members never given pass the checks and go in as empty text and time 0.
	return {texts_[0].bytes, texts_[1].bytes, texts_[2].bytes, time_};
}

} // namespace loginrec
