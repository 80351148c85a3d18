#include "session/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ll::sim {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char same(char c) { return c; }

// Optimal string alignment distance: Levenshtein with a swap of two neighbours as one edit.
template <char (*folded)(char)>
std::size_t editDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

}  // namespace

std::vector<std::string> nearestNames(std::string_view name, const std::vector<std::string>& known) {
  // No name anyone types is this long, and the distance costs the product of the two lengths.
  if (name.size() > kLongestSuggestedFor) return {};
  const std::size_t limit = std::max<std::size_t>(1, name.size() / 3);
  // Nearest ignoring case; among those, nearest as written (CurrentQRCod: CurrentQRCode before
  // currentQRCode).
  std::pair<std::size_t, std::size_t> best{limit + 1, 0};
  std::vector<std::string> nearest;
  for (const std::string& candidate : known) {
    if (candidate == name) continue;
    // The distance is at least the difference of the lengths.
    const std::size_t apart = candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
    if (apart > limit) continue;
    const std::size_t loose = editDistance<folded>(name, candidate);
    if (loose > limit) continue;
    const std::pair<std::size_t, std::size_t> distance{loose, editDistance<same>(name, candidate)};
    if (distance > best) continue;
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end()) nearest.push_back(candidate);
  }
  return nearest;
}

std::string didYouMean(std::string_view name, const std::vector<std::string>& known) {
  std::vector<std::string> nearest = nearestNames(name, known);
  if (nearest.empty()) return "";
  // A handful at most: more are no help.
  if (nearest.size() > 3) nearest.resize(3);
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
    text += nearest[i];
  }
  return text + "?)";
}

}  // namespace ll::sim
