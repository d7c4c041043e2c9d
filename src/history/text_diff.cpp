#include "text_diff.h"

#include <vector>

#include "plain_text.h"

namespace velloquine {

DiffCounts diff_counts(std::u32string_view before, std::u32string_view after,
                       std::chrono::steady_clock::time_point deadline) {
  // What both share at the start and at the end is no change.
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  before.remove_prefix(prefix);
  after.remove_prefix(prefix);
  std::size_t suffix = 0;
  while (suffix < before.size() && suffix < after.size() &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  before.remove_suffix(suffix);
  after.remove_suffix(suffix);

  const auto n = static_cast<std::int64_t>(before.size());
  const auto m = static_cast<std::int64_t>(after.size());
  if (n == 0 || m == 0) return {static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(n)};

  // Greedy forward search: v[k] is the furthest x reached on diagonal
  // k = x − y with d edits. Only the edit distance is needed, not the script.
  const std::int64_t max = n + m;
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * max + 3), 0);
  auto at = [&](std::int64_t k) -> std::int64_t& { return v[static_cast<std::size_t>(k + max + 1)]; };

  for (std::int64_t d = 0; d <= max; ++d) {
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::int64_t y = x - k;
      while (x < n && y < m && before[static_cast<std::size_t>(x)] == after[static_cast<std::size_t>(y)]) ++x, ++y;
      at(k) = x;
      if (x >= n && y >= m) {
        // d edits on diagonal n − m: (d + k) / 2 deletions, (d − k) / 2 insertions.
        return {static_cast<std::uint64_t>((d - k) / 2), static_cast<std::uint64_t>((d + k) / 2)};
      }
    }
    if (std::chrono::steady_clock::now() < deadline) continue;

    // Out of time: follow the best path found so far, then delete and insert
    // whatever remains. A valid script, if not a shortest one.
    std::int64_t best_k = 0;
    std::int64_t best_reach = -1;
    for (std::int64_t k = -d; k <= d; k += 2) {
      const std::int64_t x = at(k);
      const std::int64_t y = x - k;
      if (x > n || y < 0 || y > m) continue;  // off the grid: no real path ends there
      if (x + y > best_reach) best_reach = x + y, best_k = k;
    }
    if (best_reach < 0) break;
    const std::int64_t x = at(best_k);
    const std::int64_t y = x - best_k;
    return {static_cast<std::uint64_t>((d - best_k) / 2 + (m - y)), static_cast<std::uint64_t>((d + best_k) / 2 + (n - x))};
  }
  return {static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(n)};
}

DiffCounts diff_text_counts(std::string_view before, std::string_view after, std::chrono::milliseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  const std::u32string a = scalar_values(before);
  const std::u32string b = scalar_values(after);
  return diff_counts(a, b, deadline);
}

}  // namespace velloquine
