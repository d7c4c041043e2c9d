// Any two texts: small ones must get the minimal counts (checked against an
// LCS table), both as scalar values and as UTF-8; any must finish soon after
// the deadline with valid counts.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "plain_text.h"
#include "text_diff.h"

namespace {

std::size_t lcs_length(const std::u32string& a, const std::u32string& b) {
  std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      next[j] = a[i - 1] == b[j - 1] ? row[j - 1] + 1 : std::max(row[j], next[j - 1]);
    std::swap(row, next);
  }
  return row[b.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  using clock = std::chrono::steady_clock;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.empty() ? 0 : static_cast<unsigned char>(input[0]) * input.size() / 256;
  const std::u32string a = scalar_values(input.substr(0, split));
  const std::u32string b = scalar_values(input.substr(split));

  const auto started = clock::now();
  const auto deadline = started + std::chrono::milliseconds(200);
  const DiffCounts counts = diff_counts(a, b, deadline);
  if (clock::now() - deadline > std::chrono::seconds(1)) std::abort();
  if (static_cast<long long>(counts.added) - static_cast<long long>(counts.removed) !=
      static_cast<long long>(b.size()) - static_cast<long long>(a.size())) {
    std::abort();
  }
  if (counts.added > b.size() || counts.removed > a.size()) std::abort();
  if (a.size() * b.size() <= 40000) {
    const std::size_t lcs = lcs_length(a, b);
    const DiffCounts exact = diff_counts(a, b, clock::now() + std::chrono::hours(1));
    if (exact.removed != a.size() - lcs || exact.added != b.size() - lcs) std::abort();
    if (counts.added < exact.added) std::abort();
    // The same texts as UTF-8, compared over renamed characters.
    const DiffCounts text = diff_text_counts(input.substr(0, split), input.substr(split),
                                             clock::now() + std::chrono::hours(1), [] { return clock::now(); });
    if (text.added != exact.added || text.removed != exact.removed) std::abort();
  }
  return 0;
}
