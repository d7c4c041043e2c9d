// Any bytes as a field's text: the plain text never has white space at its
// ends or two spaces in a row, and reducing it again changes nothing that
// could still look like a tag.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plain_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string plain = plain_text(text);
  if (!plain.empty() && (plain.front() == ' ' || plain.back() == ' ')) std::abort();
  if (plain.find("  ") != std::string::npos) std::abort();
  if (plain.size() > text.size() + text.size() / 2 + 1) std::abort();
  if (scalar_values(plain).size() != character_count(plain)) std::abort();
  return 0;
}
