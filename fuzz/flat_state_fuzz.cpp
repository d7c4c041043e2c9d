// Any bytes as a stored state: parsing never fails, flattening never
// crashes, paths come out sorted and unique, and every leaf's text counts.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "flat_state.h"
#include "plain_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json document;
  const FlatState state = flatten_state_text(text, document);
  const auto& entries = state.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && !(entries[i - 1].first < entries[i].first)) std::abort();
    const auto& leaf = *entries[i].second;
    if (leaf.is_object() || leaf.is_array()) std::abort();
    if (state.find(entries[i].first) != entries[i].second) std::abort();
    (void)character_count(leaf_text(leaf));
  }
  return 0;
}
