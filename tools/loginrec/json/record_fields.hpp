// The members of one JSON record object as they come: which keys were
// given, each field's bytes, the time, and what is wrong with them; and
// the record they make, as the codec takes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recordio/layout.hpp"
#include "recordio/recordio.hpp"

namespace loginrec {

class RecordFields {
public:
	// Forgets the object before.
	void clear();

	// A key of the object: the member it names takes the values that
	// follow.  An unknown or repeated key is noted, to be refused.
	void key(std::string_view name);
	// Whether the key met last names a member; the time.
	bool in_member() const { return current_ != unknown; }
	bool in_time() const { return current_ == time; }

	// The member's value: a string, an integer, a number too large for
	// 64 bits, or any other value (a fraction, an array, null...).  A
	// string as_it_stands is known to hold no backslash and no byte over
	// 0x7f: it is the field's bytes, with nothing to unescape or check.
	void string(std::string_view text, bool as_it_stands = false);
	void integer(std::int64_t value);
	void out_of_range();
	void other();

	// The record, its fields valid until the next clear(); throws a
	// bad_input Failure naming the first thing wrong but a field's
	// width, which the codec checks.
	recordio::RecordView record() const;
	// Whether what record() refused was the time's value.
	bool time_at_fault() const { return time_at_fault_; }

private:
	enum class State { absent, given, malformed, surrogate, wrong_type };
	enum class TimeState { absent, given, out_of_range, not_integer };
	struct Text {
		recordio::layout::Field field;
		State state = State::absent;
		// The field's bytes: the parsed string itself, which lives in
		// the input being parsed, or its unescaping.
		std::string_view bytes;
		std::string unescaped;

		void take(std::string_view text, bool as_it_stands);
		void check() const;
	};
	static constexpr std::size_t fields =
	    recordio::layout::text_fields.size();
	static constexpr std::size_t time = fields, unknown = fields + 1;

	std::size_t member_named(std::string_view name) const;
	bool seen(std::size_t member) const;
	Text *text();
	void check_time() const;

	Text texts_[fields] = {{recordio::layout::line, State::absent, {}, {}},
	    {recordio::layout::name, State::absent, {}, {}},
	    {recordio::layout::host, State::absent, {}, {}}};
	TimeState time_state_ = TimeState::absent;
	std::int64_t time_ = 0;
	mutable bool time_at_fault_ = false;
	std::size_t current_ = unknown;
	std::string key_problem_;
};

} // namespace loginrec
