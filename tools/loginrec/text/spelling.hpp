// The word a user most likely meant, for "did you mean" in a usage error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loginrec {

// The number of one-byte insertions, deletions and substitutions that
// turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The known word fewest edits from word, at most two, the first of
// those as near; none when no word is that near.
std::optional<std::string> closest(
    std::string_view word, const std::vector<std::string> &known);

} // namespace loginrec
