/*
 * Turns marked-up UTF-8 text into plain words, and counts or lists its characters. The text passes
 * through three steps in a fixed order: tags out, entities decoded, white space folded. Stripping
 * first keeps an escaped "&lt;" as a character of the text, where decoding first would make it
 * open a tag. Folding last also catches the spaces that the two earlier steps put in.
 */
#include "plain_text.h"

#include <array>

namespace velloquine {
namespace {

std::string strip_tags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_tag = false;
  for (char c : text) {
    // A second "<" before the closing ">" adds another space and leaves the tag open. Without any
    // ">" the rest of the text is dropped.
    if (c == '<') {
      out.push_back(' ');
      in_tag = true;
    } else if (in_tag) {
      if (c == '>') in_tag = false;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// `from` must not be empty: `start` would stop advancing and the loop would never end. Inserted
// text is not searched again.
std::string replace_all(const std::string& text, std::string_view from, std::string_view to) {
  std::size_t found = text.find(from);
  if (found == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (; found != std::string::npos; found = text.find(from, start)) {
    out.append(text, start, found - start).append(to);
    start = found + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

std::string decode_entities(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEntities = {{
      {"&nbsp;", " "},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&#39;", "'"},
      {"&amp;", "&"},
  }};
  // "&amp;" goes last, so "&amp;lt;" ends as "&lt;" and is not decoded twice into "<".
  for (const auto& [from, to] : kEntities) text = replace_all(text, from, to);
  return text;
}

// The byte length of the white-space character that starts at `i`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t i) {
  // Past the end this gives 0, so a sequence cut short matches no case below.
  const auto b = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
  const unsigned c0 = b(0);
  if (c0 == ' ' || (c0 >= '\t' && c0 <= '\r')) return 1;
  if (c0 == 0xC2) return (b(1) == 0x85 || b(1) == 0xA0) ? 2 : 0;
  if (c0 == 0xE1) return (b(1) == 0x9A && b(2) == 0x80) ? 3 : 0;  // U+1680
  if (c0 == 0xE2) {
    const unsigned c1 = b(1), c2 = b(2);
    if (c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) return 3;
    if (c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
    return 0;
  }
  if (c0 == 0xE3) return (b(1) == 0x80 && b(2) == 0x80) ? 3 : 0;  // U+3000
  return 0;
}

std::string fold_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t width = white_space_at(text, i)) {
      // White space before the first word leaves nothing pending, and a space still pending at the
      // end is never written.
      pending_space = !out.empty();
      i += width;
      continue;
    }
    if (pending_space) {
      out.push_back(' ');
      pending_space = false;
    }
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace

std::string plain_text(std::string_view text) { return fold_white_space(decode_entities(strip_tags(text))); }

std::uint64_t character_count(std::string_view text) {
  std::uint64_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::u32string scalar_values(std::string_view text) {
  std::u32string values;
  values.reserve(text.size());
  for_each_scalar_value(text, [&](char32_t value) { values.push_back(value); });
  return values;
}

}  // namespace velloquine
