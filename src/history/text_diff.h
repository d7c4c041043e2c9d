#pragma once
// How many characters one text gained and lost against another, by Myers'
// difference algorithm over Unicode scalar values.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace velloquine {

struct DiffCounts {
  std::uint64_t added = 0;    // characters inserted
  std::uint64_t removed = 0;  // characters deleted
};

// The counts of a shortest edit script from `before` to `after` when the
// comparison finishes by `deadline`; past it, the counts of a valid coarser
// script (each at least the minimal one). Either way added − removed equals
// the change in length.
DiffCounts diff_counts(std::u32string_view before, std::u32string_view after,
                       std::chrono::steady_clock::time_point deadline);

// The same for two UTF-8 texts, with a deadline `budget` from now.
DiffCounts diff_text_counts(std::string_view before, std::string_view after, std::chrono::milliseconds budget);

}  // namespace velloquine
