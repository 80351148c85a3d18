#pragma once
// Suggestions for a misspelt name: the known names closest to it by edit distance.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ll::sim {

// Names longer than this get no suggestion.
constexpr std::size_t kLongestSuggestedFor = 200;

// The known names nearest to `name` (fewest single-character insertions, deletions, substitutions
// and swaps of neighbours, case ignored), in the order given; none when even the nearest is too
// far to be a slip of the keyboard: more than a third of the name's length, and at least one; none
// for a name longer than kLongestSuggestedFor.
std::vector<std::string> nearestNames(std::string_view name, const std::vector<std::string>& known);

// " (did you mean Coins1?)" or " (did you mean T-01 or T-07?)"; empty when there is no near name.
std::string didYouMean(std::string_view name, const std::vector<std::string>& known);

}  // namespace ll::sim
