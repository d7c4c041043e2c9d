#include "plain_text.h"

#include <array>

namespace velloquine {
namespace {

std::string strip_tags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_tag = false;
  for (char c : text) {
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
      {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"},
  }};
  for (const auto& [from, to] : kEntities) text = replace_all(text, from, to);
  return text;
}

// The byte length of the white-space character that starts at `i`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t i) {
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
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if ((lead & 0xC0) == 0x80) {
      // A stray continuation byte belongs to the value before it, so there
      // are as many values as character_count counts.
      if (!values.empty()) values.back() = 0x110000 + ((values.back() * 64 + lead) & 0xFFFFF);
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
    values.push_back(value);
    i += k;
  }
  return values;
}

}  // namespace velloquine
