// Any bytes as a stored state: flattening never fails or crashes, paths come
// out sorted and unique, and every leaf's text counts.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "flat_state.h"
#include "plain_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FlatState state = flatten_state_text(text);
  const auto& entries = state.entries();
  if (entries.empty() && (text.find_first_not_of(" \t\r\n") == std::string_view::npos)) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && !(entries[i - 1].first < entries[i].first)) std::abort();
    if (state.find(entries[i].first) != &entries[i].second) std::abort();
    (void)character_count(leaf_text(entries[i].second));
  }
  return 0;
}
