#include "stored_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "json_text.h"
#include "utf8_text.h"

namespace velloquine {
namespace {

bool is_number_byte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether the token is a JSON number too large for a double. Only a number
// with an exponent or of more than 308 digits can be.
bool number_beyond_double(std::string_view token) {
  if (token.size() <= 308 && token.find_first_of("eE") == std::string_view::npos) return false;
  return json_number_token(token) && std::isinf(json_number_double(token));
}

// The escapes of lone surrogates and the numbers beyond a double, replaced
// in a well-formed UTF-8 text; none when it has neither. Strings are told
// from the rest as JSON tells them: a text that is no JSON still comes out
// no JSON.
std::optional<std::string> with_page_values(std::string_view text) {
  std::optional<std::string> out;
  std::size_t run = 0;  // start of the bytes not yet copied
  const auto replace = [&](std::size_t begin, std::size_t end, std::string_view with) {
    if (!out) out.emplace().reserve(text.size() + 8);
    out->append(text.substr(run, begin - run)).append(with);
    run = end;
  };
  const char* const end = text.data() + text.size();
  // The next quotation mark and backslash inside a text, each found a block
  // at a time and kept until the walk passes it: the texts are most of a
  // document. A text never starts at 0, so neither has been looked for yet.
  std::size_t quote = 0;
  std::size_t backslash = 0;
  const auto next = [&](std::size_t& at, char c, std::size_t from) {
    if (at < from) {
      const void* found = from < text.size() ? std::memchr(text.data() + from, c, text.size() - from) : nullptr;
      at = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    }
    return at;
  };
  bool in_string = false;
  for (std::size_t i = 0; i < text.size();) {
    if (in_string) {
      i = std::min(next(quote, '"', i), next(backslash, '\\', i));
      if (i >= text.size()) break;
      if (text[i] == '"') {
        in_string = false;
        ++i;
        continue;
      }
      const long unit = escaped_unit(text.data() + i, end);
      if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text.data() + i + 6, end))) {
        i += 12;  // a pair
      } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
        replace(i, i + 6, "\\ufffd");
        i += 6;
      } else {
        i += unit >= 0 ? 6 : 2;
      }
      continue;
    }
    const char c = text[i];
    if (c == '"') {
      in_string = true;
      ++i;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t stop = i;
      while (stop < text.size() && is_number_byte(text[stop])) ++stop;
      if (number_beyond_double(text.substr(i, stop - i))) replace(i, stop, "null");
      i = stop;
      continue;
    }
    ++i;
  }
  if (out) out->append(text.substr(run));
  return out;
}

}  // namespace

std::optional<std::string> page_reading_of(std::string_view stored) {
  auto well_formed = with_ill_formed_utf8_replaced(stored);
  auto replaced = with_page_values(well_formed ? std::string_view(*well_formed) : stored);
  if (replaced) return replaced;
  return well_formed;
}

std::optional<nlohmann::json> parse_as_page_does(std::string_view stored) {
  std::optional<nlohmann::json> value;
  std::string page_text;
  read_as_page_does(stored, page_text, [&](std::string_view text) {
    value = parse_json_limited(text, kDocumentDepthLimit);
    return value.has_value();
  });
  return value;
}

}  // namespace velloquine
