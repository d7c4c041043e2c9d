#include "text_diff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plain_text.h"

namespace velloquine {
namespace {

using TimePoint = std::chrono::steady_clock::time_point;

template <typename Char, typename Now>
DiffCounts myers_counts(std::span<const Char> before, std::span<const Char> after, TimePoint deadline, const Now& now) {
  // What both share at the start and at the end is no change.
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  before = before.subspan(prefix);
  after = after.subspan(prefix);
  std::size_t suffix = 0;
  while (suffix < before.size() && suffix < after.size() &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  before = before.first(before.size() - suffix);
  after = after.first(after.size() - suffix);

  const auto n = static_cast<std::int64_t>(before.size());
  const auto m = static_cast<std::int64_t>(after.size());
  if (n == 0 || m == 0) return {static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(n)};

  // Greedy forward search: v[k] is the furthest x reached on diagonal
  // k = x − y with d edits. Only the edit distance is needed, not the script.
  // Round d reads the diagonals −d − 1 to d + 1, so the array covers a
  // radius that grows with d (never beyond n + m + 1) and costs memory only
  // for the edit distance actually reached.
  const std::int64_t max = n + m;
  std::int64_t radius = std::min<std::int64_t>(max + 1, 1024);
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * radius + 1), 0);
  auto at = [&](std::int64_t k) -> std::int64_t& { return v[static_cast<std::size_t>(k + radius)]; };

  for (std::int64_t d = 0; d <= max; ++d) {
    if (d + 1 > radius) {
      const std::int64_t wider = std::min(max + 1, std::max(2 * radius, d + 1));
      std::vector<std::int64_t> grown(static_cast<std::size_t>(2 * wider + 1), 0);
      std::copy(v.begin(), v.end(), grown.begin() + (wider - radius));
      v = std::move(grown);
      radius = wider;
    }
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
    if (now() < deadline) continue;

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
    return {static_cast<std::uint64_t>((d - best_k) / 2 + (m - y)),
            static_cast<std::uint64_t>((d + best_k) / 2 + (n - x))};
  }
  return {static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(n)};
}

// The distinct scalar values of both texts, numbered in ascending order.
// Renaming each value by its number keeps every equality between
// characters, so the counts stay the same while most texts (with fewer than
// 256 distinct characters) need one byte per character.
class Alphabet {
 public:
  static constexpr std::size_t kWords = (kScalarValueLimit + 63) / 64;

  Alphabet(std::string_view a, std::string_view b)
      : seen_(new std::uint64_t[kWords]()), below_(new std::uint32_t[kWords]) {
    for_each_scalar_value(a, [&](char32_t value) { mark(value), ++length_a_; });
    for_each_scalar_value(b, [&](char32_t value) { mark(value), ++length_b_; });
    std::uint32_t total = 0;
    for (std::size_t w = 0; w < kWords; ++w) {
      below_[w] = total;
      total += static_cast<std::uint32_t>(std::popcount(seen_[w]));
    }
    size_ = total;
    // The numbers of the Basic Multilingual Plane looked up directly: most
    // characters of most texts are there.
    for (char32_t value = 0; value < kDirect; ++value) direct_[value] = number_counted(value);
  }

  std::uint32_t size() const { return size_; }
  std::size_t length_a() const { return length_a_; }
  std::size_t length_b() const { return length_b_; }

  std::uint32_t number(char32_t value) const { return value < kDirect ? direct_[value] : number_counted(value); }

  template <typename Char>
  std::vector<Char> renamed(std::string_view text, std::size_t length) const {
    std::vector<Char> out(length);
    std::size_t i = 0;
    for_each_scalar_value(text, [&](char32_t value) { out[i++] = static_cast<Char>(number(value)); });
    return out;
  }

 private:
  static constexpr char32_t kDirect = 0x10000;

  std::uint32_t number_counted(char32_t value) const {
    const std::uint64_t lower = seen_[value / 64] & ((std::uint64_t{1} << (value % 64)) - 1);
    return below_[value / 64] + static_cast<std::uint32_t>(std::popcount(lower));
  }

  void mark(char32_t value) { seen_[value / 64] |= std::uint64_t{1} << (value % 64); }

  std::unique_ptr<std::uint64_t[]> seen_;
  std::unique_ptr<std::uint32_t[]> below_;
  std::unique_ptr<std::uint32_t[]> direct_{new std::uint32_t[kDirect]};
  std::uint32_t size_ = 0;
  std::size_t length_a_ = 0;
  std::size_t length_b_ = 0;
};

// Texts of at least this many bytes together are compared renamed.
constexpr std::size_t kRenamedFrom = 64 * 1024;

template <typename Char>
DiffCounts renamed_counts(const Alphabet& alphabet, std::string_view before, std::string_view after, TimePoint deadline,
                          const DiffClock& clock) {
  const auto a = alphabet.renamed<Char>(before, alphabet.length_a());
  const auto b = alphabet.renamed<Char>(after, alphabet.length_b());
  return myers_counts<Char>(std::span<const Char>(a), std::span<const Char>(b), deadline, clock);
}

}  // namespace

DiffCounts diff_counts(std::u32string_view before, std::u32string_view after, TimePoint deadline) {
  return myers_counts<char32_t>(std::span<const char32_t>(before.data(), before.size()),
                                std::span<const char32_t>(after.data(), after.size()), deadline,
                                [] { return std::chrono::steady_clock::now(); });
}

DiffCounts diff_text_counts(std::string_view before, std::string_view after, TimePoint deadline,
                            const DiffClock& clock) {
  // Short texts are compared as they are: four bytes per character of a
  // short text cost less than numbering its characters.
  if (before.size() + after.size() < kRenamedFrom) {
    const std::u32string a = scalar_values(before);
    const std::u32string b = scalar_values(after);
    return myers_counts<char32_t>(std::span<const char32_t>(a.data(), a.size()),
                                  std::span<const char32_t>(b.data(), b.size()), deadline, clock);
  }
  const Alphabet alphabet(before, after);
  if (alphabet.size() <= 0x100) return renamed_counts<unsigned char>(alphabet, before, after, deadline, clock);
  if (alphabet.size() <= 0x10000) return renamed_counts<char16_t>(alphabet, before, after, deadline, clock);
  return renamed_counts<char32_t>(alphabet, before, after, deadline, clock);
}

DiffCounts diff_text_counts(std::string_view before, std::string_view after, std::chrono::milliseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  return diff_text_counts(before, after, deadline, [] { return std::chrono::steady_clock::now(); });
}

}  // namespace velloquine
