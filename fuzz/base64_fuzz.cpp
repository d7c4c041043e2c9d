// The strict decoder accepts exactly the canonical encodings: whatever it
// accepts must encode back to the very same text, and nothing may crash it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = velloquine::decode_base64_strict(text);
  if (decoded.ok()) {
    if (velloquine::encode_base64(*decoded) != text) std::abort();
  } else if (decoded.error().empty()) {
    std::abort();
  }
  const auto back = velloquine::decode_base64_strict(velloquine::encode_base64(text));
  if (!back.ok() || *back != text) std::abort();
  return 0;
}
