// A value named by one of a few words, with what the word means: the
// table of a choice is written once, beside its enum, and the parser,
// the printers, the completions and the tests read it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace loginrec {

template <typename Value> struct Choice {
	const char *name;
	Value value;
	const char *help;
};

// The name of value in choices; the first's where none has it.
template <typename Value, std::size_t n>
constexpr const char *name_in(const Choice<Value> (&choices)[n], Value value)
{
	const Choice<Value> *found =
	    std::find_if(std::begin(choices), std::end(choices),
	        [value](const Choice<Value> &c) { return c.value == value; });
	return found == std::end(choices) ? choices[0].name : found->name;
}

} // namespace loginrec
