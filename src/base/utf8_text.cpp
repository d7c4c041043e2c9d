#include "utf8_text.h"

#include <cstdint>
#include <cstring>

namespace velloquine {
namespace {

// Where the first byte of 0x80 or above is from `i` on, eight bytes at a time.
std::size_t skip_ascii(std::string_view text, std::size_t i) {
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t block;
    std::memcpy(&block, text.data() + i, 8);
    if ((block & 0x8080808080808080ULL) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

Utf8Step utf8_step(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true};
  // The length of the sequence and the range of its second byte; the later
  // bytes are all 0x80 to 0xBF. A lead byte outside these begins nothing.
  std::size_t width = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    width = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    width = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    width = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {1, false};
  }
  const std::size_t left = text.size() - i;
  for (std::size_t k = 1; k < width; ++k) {
    if (k >= left) return {k, false};
    const unsigned char next = byte(k);
    const bool fits = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    if (!fits) return {k, false};
  }
  return {width, true};
}

std::optional<std::string> with_ill_formed_utf8_replaced(std::string_view text) {
  std::optional<std::string> out;
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = skip_ascii(text, 0); i < text.size(); i = skip_ascii(text, i)) {
    const Utf8Step step = utf8_step(text, i);
    if (!step.well_formed) {
      if (!out) out.emplace().reserve(text.size() + 2);
      out->append(text.substr(run, i - run)).append(kReplacementCharacter);
      run = i + step.length;
    }
    i += step.length;
  }
  if (out) out->append(text.substr(run));
  return out;
}

}  // namespace velloquine
