/*
 * Checks and classifies single JSON tokens of a stored state, and keeps one simdjson parser for
 * each thread. Strings have their surrogate escapes checked or their quotation marks taken off,
 * while other scalars go through read_atom, which fills a Leaf.
 */
#include "state_reader.h"

#include <cmath>

namespace velloquine::state_reader {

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
    if (is_low_surrogate(unit)) return false;
    if (is_high_surrogate(unit)) {
      if (!is_low_surrogate(escaped_unit(p, end))) return false;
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
  const auto number = json_number_token(raw);
  if (!number) return false;
  if (number->integer) {
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (std::size_t k = 0; k < number->integer_digits.size() && !overflow; ++k) {
      const auto d = static_cast<std::uint64_t>(number->integer_digits[k] - '0');
      // Tests magnitude * 10 + d against the limit without computing it. After 1844674407370955161
      // a digit 5 still fits, giving UINT64_MAX, but a 6 overflows and the number becomes
      // floating.
      if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
      else magnitude = magnitude * 10 + d;
    }
    if (!overflow && !number->negative) {
      leaf.kind = Leaf::Kind::kUnsigned;
      leaf.unsigned_value = magnitude;
      return true;
    }
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    // Only numbers with a minus sign get this far without overflow. 2^63 is set apart because
    // int64 has no positive 2^63 to negate.
    if (!overflow && magnitude <= kMostNegative) {
      leaf.kind = Leaf::Kind::kNegative;
      leaf.negative_value = magnitude == kMostNegative ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
      return true;
    }
  }
  leaf.kind = Leaf::Kind::kFloating;
  leaf.floating = json_number_double(raw);
  return std::isfinite(leaf.floating);  // the reader refuses a number beyond the floating range
}

od::parser& thread_parser() {
  thread_local od::parser parser;
  return parser;
}

// simdjson may read this many bytes past the end of the text.
static_assert(PaddedText::kPadding >= simdjson::SIMDJSON_PADDING);

std::optional<std::string_view> plain_string_body(std::string_view raw) {
  while (!raw.empty() && is_json_space(raw.back())) raw.remove_suffix(1);
  // The size test keeps a lone quotation mark from serving as both the opening and the closing
  // one.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::nullopt;
  return raw.substr(1, raw.size() - 2);
}

}  // namespace velloquine::state_reader
