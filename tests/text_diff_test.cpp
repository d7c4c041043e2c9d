/*
 * Checks the counts of added and removed characters between two texts, mostly on random input with
 * fixed seeds so that a failure can be repeated. A slow, exact table of common subsequences
 * confirms diff_counts; diff_counts on decoded text then serves as the reference for
 * diff_text_counts, which takes UTF-8. Deadlines are passed in, so a test can ask for the exact
 * result or force the early stop.
 */
#include "text_diff.h"

#include "plain_text.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velloquine {
namespace {

// table[i][j] is the longest common subsequence of the first i characters of a and the first j of
// b; row and column 0 stay 0 for the empty text. Time and memory grow with the product of the
// lengths, so it suits only short texts.
std::size_t lcs_length(const std::u32string& a, const std::u32string& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
  return table[a.size()][b.size()];
}

// The clock's epoch, a deadline that has passed before the work starts.
const auto kLongAgo = std::chrono::steady_clock::time_point{};
// Worked out anew at each call, so that a long loop does not use up the hour.
auto far_future() { return std::chrono::steady_clock::now() + std::chrono::hours(1); }

TEST(TextDiff, MatchesTheExactOracleOnRandomPairs) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    // One to four letters make repeats common, and with them many equally short scripts to choose
    // from.
    const int alphabet = 1 + static_cast<int>(random() % 4);
    auto make = [&] {
      std::u32string text(random() % 24, U'a');
      for (auto& c : text) c = static_cast<char32_t>(U'a' + random() % alphabet);
      // About one non-empty text in five gets a character beyond the 16-bit range.
      if (!text.empty() && random() % 5 == 0) text[random() % text.size()] = U'\U0001F600';
      return text;
    };
    const std::u32string a = make();
    // About a third of the pairs share the first half of a, as an edited text would.
    const std::u32string b = random() % 3 == 0 ? a.substr(0, a.size() / 2) + make() : make();
    const std::size_t lcs = lcs_length(a, b);
    const DiffCounts counts = diff_counts(a, b, far_future());
    // What is not in the common subsequence must be removed from a or added to b, so the shortest
    // script has exactly these counts.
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
    // No valid script can do better than the exact one, and none can remove more than all of a or
    // add more than all of b.
    ASSERT_GE(counts.removed, a.size() - lcs);
    ASSERT_GE(counts.added, b.size() - lcs);
    ASSERT_LE(counts.removed, a.size());
    ASSERT_LE(counts.added, b.size());
    // Holds for any script that turns a into b, however coarse. The casts matter because a
    // negative difference would wrap around in an unsigned type.
    ASSERT_EQ(static_cast<long long>(counts.added) - static_cast<long long>(counts.removed),
              static_cast<long long>(b.size()) - static_cast<long long>(a.size()));
  }
}

TEST(TextDiff, CountsCharactersNotBytes) {
  // Added are the s, the space and the cup: 3 characters, though they take 5 bytes.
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

// UTF-8 texts are compared over renamed characters in one, two or four bytes
// each; the counts must be those of the scalar values themselves, for
// ill-formed bytes too and for texts with many distinct characters.
TEST(TextDiff, UtfEightTextsCountAsTheirScalarValues) {
  std::mt19937 random(1512);
  const auto steady_now = [] { return std::chrono::steady_clock::now(); };
  auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  // Bytes from a small set that makes broken sequences and stray
  // continuation bytes common; short texts, and long ones that share a long
  // middle.
  const std::string bytes = "ab\x80\xBF\xC3\xA9\xE2\x98\x95\xF0\x9F\xF8";
  auto make = [&](std::size_t size) {
    std::string text(size, 'a');
    for (auto& c : text) c = bytes[random() % bytes.size()];
    return text;
  };
  // Made once and shared by all rounds, long enough to dwarf the random ends around it.
  const std::string middle = make(70000);
  for (int round = 0; round < 600; ++round) {
    std::string a = make(random() % 20);
    std::string b = random() % 2 == 0 ? a.substr(0, a.size() / 2) + make(random() % 20) : make(random() % 20);
    // Every third round puts the same middle into both texts. The parts before it can differ in
    // length, so it may start at different places in a and b.
    if (round % 3 == 0) {
      a += middle + make(random() % 20);
      b += middle + make(random() % 20);
    }
    // The reference decodes both texts first and compares scalar values, so ill-formed bytes count
    // here as scalar_values reads them.
    const DiffCounts expected = diff_counts(scalar_values(a), scalar_values(b), far_future());
    const DiffCounts counts = diff_text_counts(a, b, far_future(), steady_now);
    ASSERT_EQ(counts.added, expected.added) << round;
    ASSERT_EQ(counts.removed, expected.removed) << round;
  }
  // More than 256 and more than 65,536 distinct characters, with a few
  // edits in each, in long texts.
  for (const char32_t distinct : {char32_t{300}, char32_t{70000}}) {
    std::string a(70000, 'p');
    std::string b = a;
    for (char32_t i = 0; i < distinct; ++i) {
      // At i = 55264 the sum reaches 0xD800, and adding 0x800 moves it on to 0xE000.
      const char32_t c = 0x20 + i + (0x20 + i >= 0xD800 ? 0x800 : 0);  // no surrogates
      a += utf8(c);
      // Leaves one character in a thousand out of b: only i = 7 for 300 characters, 70 of them for
      // 70,000.
      if (i % 1000 != 7) b += utf8(c);
      // Adds characters counted down from the top of Unicode, which a never holds: 1 for 300
      // characters, 47 for 70,000.
      if (i % 1500 == 3) b += utf8(0x10FFFF - i);
    }
    const DiffCounts expected = diff_counts(scalar_values(a), scalar_values(b), far_future());
    const DiffCounts counts = diff_text_counts(a, b, far_future(), steady_now);
    EXPECT_EQ(counts.added, expected.added) << static_cast<unsigned>(distinct);
    EXPECT_EQ(counts.removed, expected.removed) << static_cast<unsigned>(distinct);
    // Equal counts would prove little if both were zero, so each text must really contain edits of
    // both kinds.
    EXPECT_GT(counts.added, 0u);
    EXPECT_GT(counts.removed, 0u);
  }
}

}  // namespace
}  // namespace velloquine
