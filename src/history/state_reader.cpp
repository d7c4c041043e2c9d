#include "state_reader.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include <string>

namespace velloquine::state_reader {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_json_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_json_space(text.back())) text.remove_suffix(1);
  return text;
}

long escaped_unit(const char* p, const char* end) {
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return -1;
  long unit = 0;
  for (int k = 2; k < 6; ++k) {
    const int h = hex_value(p[k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

bool surrogates_paired(const char* p, const char* end) {
  while (p < end) {
    if (*p == '"') return true;
    if (*p != '\\') {
      ++p;
      continue;
    }
    if (p + 1 < end && p[1] != 'u') {
      p += 2;
      continue;
    }
    const long unit = escaped_unit(p, end);
    if (unit < 0) return true;  // malformed; the parser refuses it
    p += 6;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = escaped_unit(p, end);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      p += 6;
    }
  }
  return true;
}

bool string_escapes_ok(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return true;
  return surrogates_paired(raw.data() + 1, raw.data() + raw.size());
}

bool read_atom(std::string_view raw, Leaf& leaf) {
  if (raw == "null") {
    leaf.kind = Leaf::Kind::kNull;
    return true;
  }
  if (raw == "true" || raw == "false") {
    leaf.kind = Leaf::Kind::kBoolean;
    leaf.boolean = raw[0] == 't';
    return true;
  }
  const std::size_t n = raw.size();
  const auto digit = [&](std::size_t k) { return k < n && raw[k] >= '0' && raw[k] <= '9'; };
  std::size_t i = 0;
  const bool negative = n > 0 && raw[0] == '-';
  if (negative) ++i;
  const std::size_t digits_start = i;
  if (i < n && raw[i] == '0') {
    ++i;
  } else if (digit(i)) {
    while (digit(i)) ++i;
  } else {
    return false;
  }
  const std::size_t digits_end = i;
  bool integer = true;
  if (i < n && raw[i] == '.') {
    integer = false;
    ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i < n && (raw[i] == 'e' || raw[i] == 'E')) {
    integer = false;
    ++i;
    if (i < n && (raw[i] == '+' || raw[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i != n) return false;

  if (integer) {
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (std::size_t k = digits_start; k < digits_end && !overflow; ++k) {
      const auto d = static_cast<std::uint64_t>(raw[k] - '0');
      if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
      else magnitude = magnitude * 10 + d;
    }
    if (!overflow && !negative) {
      leaf.kind = Leaf::Kind::kUnsigned;
      leaf.unsigned_value = magnitude;
      return true;
    }
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    if (!overflow && magnitude <= kMostNegative) {
      leaf.kind = Leaf::Kind::kNegative;
      leaf.negative_value = magnitude == kMostNegative ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
      return true;
    }
  }
  const std::string copy(raw);
  leaf.kind = Leaf::Kind::kFloating;
  leaf.floating = strtod_l(copy.c_str(), nullptr, c_locale());
  return std::isfinite(leaf.floating);  // the reader refuses a number beyond the floating range
}

od::parser& thread_parser() {
  thread_local od::parser parser;
  return parser;
}

static_assert(PaddedText::kPadding >= simdjson::SIMDJSON_PADDING);

std::optional<std::string_view> plain_string_body(std::string_view raw) {
  while (!raw.empty() && is_json_space(raw.back())) raw.remove_suffix(1);
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::nullopt;
  return raw.substr(1, raw.size() - 2);
}

}  // namespace velloquine::state_reader
