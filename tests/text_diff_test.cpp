#include "text_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velloquine {
namespace {

std::size_t lcs_length(const std::u32string& a, const std::u32string& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
  return table[a.size()][b.size()];
}

const auto kLongAgo = std::chrono::steady_clock::time_point{};
auto far_future() { return std::chrono::steady_clock::now() + std::chrono::hours(1); }

TEST(TextDiff, MatchesTheExactOracleOnRandomPairs) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    const int alphabet = 1 + static_cast<int>(random() % 4);
    auto make = [&] {
      std::u32string text(random() % 24, U'a');
      for (auto& c : text) c = static_cast<char32_t>(U'a' + random() % alphabet);
      if (!text.empty() && random() % 5 == 0) text[random() % text.size()] = U'\U0001F600';
      return text;
    };
    const std::u32string a = make();
    const std::u32string b = random() % 3 == 0 ? a.substr(0, a.size() / 2) + make() : make();
    const std::size_t lcs = lcs_length(a, b);
    const DiffCounts counts = diff_counts(a, b, far_future());
    ASSERT_EQ(counts.removed, a.size() - lcs) << round;
    ASSERT_EQ(counts.added, b.size() - lcs) << round;
  }
}

TEST(TextDiff, PastTheDeadlineTheScriptIsCoarserButValid) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::u32string a(random() % 60, U'a'), b(random() % 60, U'a');
    for (auto& c : a) c = static_cast<char32_t>(U'a' + random() % 3);
    for (auto& c : b) c = static_cast<char32_t>(U'a' + random() % 3);
    const std::size_t lcs = lcs_length(a, b);
    const DiffCounts counts = diff_counts(a, b, kLongAgo);
    ASSERT_GE(counts.removed, a.size() - lcs);
    ASSERT_GE(counts.added, b.size() - lcs);
    ASSERT_LE(counts.removed, a.size());
    ASSERT_LE(counts.added, b.size());
    ASSERT_EQ(static_cast<long long>(counts.added) - static_cast<long long>(counts.removed),
              static_cast<long long>(b.size()) - static_cast<long long>(a.size()));
  }
}

TEST(TextDiff, CountsCharactersNotBytes) {
  const DiffCounts counts = diff_text_counts("café au lait", "cafés au lait ☕", std::chrono::milliseconds(200));
  EXPECT_EQ(counts.added, 3u);
  EXPECT_EQ(counts.removed, 0u);
  const DiffCounts replaced = diff_text_counts("The cat sat.", "The dog sat.", std::chrono::milliseconds(200));
  EXPECT_EQ(replaced.added, 3u);
  EXPECT_EQ(replaced.removed, 3u);
  const DiffCounts emptied = diff_text_counts("gone", "", std::chrono::milliseconds(200));
  EXPECT_EQ(emptied.added, 0u);
  EXPECT_EQ(emptied.removed, 4u);
}

}  // namespace
}  // namespace velloquine
