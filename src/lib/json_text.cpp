/*
 * Reads JSON under a nesting limit and writes it back as compact text. Parsing scans the raw text
 * for depth first, so a text nested too deep is refused before a tree is built for it.
 */
#include "json_text.h"

namespace velloquine {

// Brackets are counted without matching their kinds, which is left to the parser. With a limit of
// 1, "[[" is refused at its second bracket.
bool nests_deeper_than(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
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

// None stands for too deep or malformed; the text "null" gives a JSON null value instead.
std::optional<nlohmann::json> parse_json_limited(std::string_view text, int max_depth) {
  if (nests_deeper_than(text, max_depth)) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Invalid UTF-8 is replaced rather than making dump throw.
std::string compact_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string compact_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string json_string_text(std::string_view text) { return compact_json(nlohmann::json(std::string(text))); }

}  // namespace velloquine
