#pragma once
// How many characters one text gained and lost against another, by Myers'
// difference algorithm over Unicode scalar values.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace velloquine {

struct DiffCounts {
  std::uint64_t added = 0;    // characters inserted
  std::uint64_t removed = 0;  // characters deleted
};

// The clock a comparison reads its deadline against.
using DiffClock = std::function<std::chrono::steady_clock::time_point()>;

// The counts of a shortest edit script from `before` to `after` when the
// comparison finishes by `deadline`; past it, the counts of a valid coarser
// script (each at least the minimal one). Either way added − removed equals
// the change in length.
DiffCounts diff_counts(std::u32string_view before, std::u32string_view after,
                       std::chrono::steady_clock::time_point deadline);

// The same for two UTF-8 texts, with a deadline `budget` from now.
DiffCounts diff_text_counts(std::string_view before, std::string_view after, std::chrono::milliseconds budget);

// The same for two UTF-8 texts, with the deadline read on `clock`. Besides
// the two texts it holds one or two bytes per character for most texts (at
// most four) and the search's arrays, which grow with the edit distance
// reached, not with the texts' length.
DiffCounts diff_text_counts(std::string_view before, std::string_view after,
                            std::chrono::steady_clock::time_point deadline, const DiffClock& clock);

}  // namespace velloquine
