// The failures of a replacement, which say themselves what became of
// the target: that nothing changed, or that it was replaced all the
// same.  Whatever else fails while a target may be replaced says that
// nothing changed.
#pragma once

#include <string_view>

#include "base/failure.hpp"

namespace loginrec {

struct ReplaceFailure : Failure {
	using Failure::Failure;
};

// "TARGET: WHY; nothing changed".
[[noreturn]] void fail_unchanged(std::string_view target, std::string_view why);
// "TARGET: WHY", after the target was replaced.
[[noreturn]] void fail_replaced(std::string_view target, std::string_view why);
// f, saying that nothing changed.
[[noreturn]] void fail_as_unchanged(const Failure &f);

// Runs replace, in which a target may be replaced.
template <typename Replace> void replacing(Replace replace)
{
	try {
		replace();
	} catch (const ReplaceFailure &) {
		throw;
	} catch (const Failure &f) {
		fail_as_unchanged(f);
	}
}

} // namespace loginrec
