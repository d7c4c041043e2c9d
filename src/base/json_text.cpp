/*
 * Checks, parses and writes JSON text around the nlohmann library. parse_json_limited scans the
 * raw bytes before the library sees them, so a text refused there builds no tree. The number and
 * escape readers work on one token each and leave it to their callers to find where a token
 * stands. On the way out, compact_json leaves the writing to the library while append_json_string
 * escapes a single string by hand; both replace ill-formed UTF-8 instead of failing.
 */
#include "json_text.h"

#include <locale.h>

#include <cstdlib>

#include "utf8_text.h"

namespace velloquine {

// Works in one pass with a counter and no recursion, so deep input cannot exhaust the stack. With
// a limit of 1, "[[1]]" is refused at its second bracket. Brackets are not matched by kind and a
// stray closer takes the count below zero; parse_json_limited leaves such text to the parser.
bool nests_deeper_than(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // The escaped byte is skipped as well, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::string_view trim_json_space(std::string_view text) {
  while (!text.empty() && is_json_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_json_space(text.back())) text.remove_suffix(1);
  return text;
}

bool json_reader_would_misread(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" || text.find('\0') != std::string_view::npos;
}

std::optional<nlohmann::json> parse_json_limited(std::string_view text, int max_depth) {
  if (json_reader_would_misread(text)) return std::nullopt;
  if (nests_deeper_than(text, max_depth)) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

locale_t c_locale() {
  // Made on the first call and shared by later ones; its decimal point stays "." whatever locale
  // the process has set.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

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

std::optional<JsonNumber> json_number_token(std::string_view token) {
  const std::size_t n = token.size();
  const auto digit = [&](std::size_t k) { return k < n && token[k] >= '0' && token[k] <= '9'; };
  JsonNumber number;
  std::size_t i = 0;
  number.negative = n > 0 && token[0] == '-';
  if (number.negative) ++i;
  const std::size_t digits_start = i;
  // A leading zero is the whole integer part, so "012" stops after its first digit and fails the
  // check that the token was used up.
  if (i < n && token[i] == '0') {
    ++i;
  } else if (digit(i)) {
    while (digit(i)) ++i;
  } else {
    return std::nullopt;
  }
  // This is a view into the caller's token, valid as long as that token's bytes are. For "-12.5e3"
  // it is "12", without the sign.
  number.integer_digits = token.substr(digits_start, i - digits_start);
  if (i < n && token[i] == '.') {
    number.integer = false;
    ++i;
    if (!digit(i)) return std::nullopt;
    while (digit(i)) ++i;
  }
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    number.integer = false;
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    if (!digit(i)) return std::nullopt;
    while (digit(i)) ++i;
  }
  if (i != n) return std::nullopt;
  return number;
}

double json_number_double(std::string_view token) {
  // strtod_l reads up to a terminating NUL, which a view does not promise.
  const std::string copy(token);
  return strtod_l(copy.c_str(), nullptr, c_locale());
}

std::string compact_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string compact_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string json_string_text(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes copied as they are
  auto flush = [&](std::size_t end) { out.append(text.substr(run, end - run)); };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const Utf8Step step = utf8_step(text, i);
      // A well-formed sequence simply stays in the run. An ill-formed one closes the run before
      // it, and the next run starts after it.
      if (!step.well_formed) {
        flush(i);
        out.append(kReplacementCharacter);
        run = i + step.length;
      }
      i += step.length;
      continue;
    }
    flush(i);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
    // The next run starts past the escaped byte. For a, line feed, b the first flush copies a, the
    // run restarts at 2 and the last flush copies b.
    run = ++i;
  }
  flush(text.size());
  out.push_back('"');
}

}  // namespace velloquine
