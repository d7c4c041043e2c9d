/*
 * Turns bytes into Base64 text and back, accepting only the one text the encoder would write for
 * the same bytes. Decoding runs through a table derived from the encoder's alphabet, so the two
 * can't drift apart. Whole groups go through a fast loop, while the final group is checked
 * separately for padding, length and leftover bits. The order of the checks decides which error a
 * text with several faults gets.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace velloquine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Symbol values end at 63, so this can't be mistaken for one.
constexpr std::uint8_t kInvalid = 0xFF;
constexpr unsigned char kPad = '=';

// "=" is not in the alphabet and so stays invalid here, which makes padding inside the whole
// groups fail like a foreign byte.
constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kDecode = make_decode_table();

Failure invalid_symbol(std::size_t index, unsigned char byte) {
  return fail("Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(index) + ".");
}

// Plain char may be signed; without the cast a byte above 127 would become a wrong table index.
unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

Outcome<std::string> decode_base64_strict(std::string_view text) {
  const std::size_t length = text.size();
  const std::size_t remainder = length % 4;

  // A stray last byte (a line break, typically) is the likeliest fault in a
  // text of such a length, so it is named before anything else. A "=" there
  // would stand alone in its group, where it pads nothing: refused as well.
  if (remainder == 1) {
    const unsigned char last = byte_at(text, length - 1);
    // "QUJD" followed by a line feed gives "Invalid symbol 10, offset 4." A valid symbol here
    // falls through to the length check below.
    if (kDecode[last] == kInvalid) return invalid_symbol(length - 1, last);
  }

  // Whole groups before the last one may hold symbols only; the last group
  // (complete or not) may carry padding and is checked on its own.
  std::size_t body = length - remainder;
  // "QUJDRA==" has length 8, so body is 4 and "RA==" is left for the tail. An empty text keeps
  // body at 0.
  if (remainder == 0 && body >= 4) body -= 4;

  std::string out;
  out.reserve(length / 4 * 3 + 3);
  for (std::size_t i = 0; i < body; i += 4) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const unsigned char b = byte_at(text, i + k);
      const std::uint8_t morsel = kDecode[b];
      if (morsel == kInvalid) return invalid_symbol(i + k, b);
      group = (group << 6) | morsel;
    }
    out.push_back(static_cast<char>(group >> 16));
    out.push_back(static_cast<char>((group >> 8) & 0xFF));
    out.push_back(static_cast<char>(group & 0xFF));
  }

  std::array<std::uint8_t, 4> morsels{};
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  unsigned char last_symbol = 0;
  for (std::size_t k = 0; body + k < length; ++k) {
    const std::size_t index = body + k;
    const unsigned char b = byte_at(text, index);
    if (b == kPad) {
      // Padding may only follow two or three symbols of the group.
      if (k < 2) return invalid_symbol(index, b);
      if (pads == 0) first_pad = index;
      ++pads;
      continue;
    }
    // A symbol after padding blames the first "=": "QQ=A" gives symbol 61 at offset 2.
    if (pads > 0) return invalid_symbol(first_pad, kPad);
    const std::uint8_t morsel = kDecode[b];
    if (morsel == kInvalid) return invalid_symbol(index, b);
    morsels[symbols++] = morsel;
    last_symbol = b;
  }

  // Only a lone symbol gets here, as in "QUJDR", reported as length 5.
  if (length > 0 && symbols < 2) return fail("Invalid input length: " + std::to_string(body + symbols));
  // "QQ" stops here for want of its two "=".
  if ((symbols + pads) % 4 != 0) return fail("Invalid padding");
  if (symbols == 0) return out;

  // The symbols are packed from the top bit down, and missing ones count as zero.
  const std::uint32_t packed = (std::uint32_t{morsels[0]} << 26) | (std::uint32_t{morsels[1]} << 20) |
                               (std::uint32_t{morsels[2]} << 14) | (std::uint32_t{morsels[3]} << 8);
  const std::size_t tail_bytes = symbols * 6 / 8;
  // Two symbols carry 12 bits for one byte, three carry 18 for two. The bits left over must be
  // zero: "QQ==" is "A", but "QR==" would decode to "A" as well, so it is refused with symbol 82
  // at offset 1.
  const std::uint32_t unused_bits = ~std::uint32_t{0} >> (tail_bytes * 8);
  if ((packed & unused_bits) != 0) {
    return fail("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                std::to_string(body + symbols - 1) + ".");
  }
  for (std::size_t k = 0; k < tail_bytes; ++k) out.push_back(static_cast<char>((packed >> (24 - 8 * k)) & 0xFF));
  return out;
}

std::string encode_base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return std::uint32_t{static_cast<unsigned char>(bytes[k])}; };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out.push_back(kAlphabet[group >> 18]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(kAlphabet[(group >> 6) & 63]);
    out.push_back(kAlphabet[group & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // The missing bytes count as zero, so the leftover bits pass the strict decoder: "A" becomes
  // "QQ==" and "AB" becomes "QUI=".
  if (rest == 1) {
    const std::uint32_t group = at(i) << 16;
    out.push_back(kAlphabet[group >> 18]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.append("==");
  } else if (rest == 2) {
    const std::uint32_t group = (at(i) << 16) | (at(i + 1) << 8);
    out.push_back(kAlphabet[group >> 18]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(kAlphabet[(group >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

}  // namespace velloquine
