#pragma once
// Plain words out of a field's text: markup never counts as writing.

#include <cstdint>
#include <string>
#include <string_view>

namespace velloquine {

// Tags become single spaces, six entities are decoded, and runs of white
// space fold to one space with none at either end.
std::string plain_text(std::string_view text);

// The number of Unicode scalar values: the bytes that are not UTF-8
// continuation bytes.
std::uint64_t character_count(std::string_view text);

// The text's Unicode scalar values (an ill-formed byte counts as one value).
std::u32string scalar_values(std::string_view text);

// Every value of scalar_values(text) is below this.
constexpr char32_t kScalarValueLimit = 0x210000;

// Calls emit(value) for each of scalar_values(text) in order, without
// building the string.
template <typename Emit>
void for_each_scalar_value(std::string_view text, Emit&& emit) {
  bool pending = false;
  char32_t held = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if ((lead & 0xC0) == 0x80) {
      // A stray continuation byte belongs to the value before it, so there
      // are as many values as character_count counts.
      if (pending) held = 0x110000 + ((held * 64 + lead) & 0xFFFFF);
      ++i;
      continue;
    }
    std::size_t width = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t value = width == 1 ? lead : width == 2 ? (lead & 0x1F) : width == 3 ? (lead & 0x0F) : (lead & 0x07);
    std::size_t k = 1;
    for (; k < width && i + k < text.size(); ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) break;
      value = (value << 6) | (next & 0x3F);
    }
    // A broken sequence counts as its lead byte alone, the same way
    // character_count counts it.
    if (k < width) {
      value = 0x110000 + lead;
      k = 1;
    }
    if (pending) emit(held);
    held = value;
    pending = true;
    i += k;
  }
  if (pending) emit(held);
}

}  // namespace velloquine
