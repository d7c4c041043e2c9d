#pragma once
// Reading and writing JSON text the way the commands need it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velloquine {

// Parses one JSON value (space, tab, line feed and carriage return around
// it allowed). None when the text is not exactly one value (a leading
// byte-order mark or a NUL anywhere included) or nests arrays and objects
// deeper than `max_depth`.
std::optional<nlohmann::json> parse_json_limited(std::string_view text, int max_depth);

// Whether the JSON reader would take `text` for something it is not: it
// skips a leading byte-order mark and stops at the first NUL byte as if the
// input ended there. Neither can stand in a JSON text (a NUL inside a string
// must be escaped), so such a text is refused before it is read.
bool json_reader_would_misread(std::string_view text);

// Whether the arrays and objects of `text` nest deeper than `max_depth`
// (strings are skipped; the text need not be valid JSON).
bool nests_deeper_than(std::string_view text, int max_depth);

// Compact JSON text; invalid UTF-8 in strings is replaced, never thrown on.
std::string compact_json(const nlohmann::json& value);
std::string compact_json(const nlohmann::ordered_json& value);
std::string json_string_text(std::string_view text);

// Appends `text` as a JSON string: the quotation mark, the backslash and the
// control characters escaped, everything else as UTF-8 (an ill-formed byte
// becomes U+FFFD).
void append_json_string(std::string& out, std::string_view text);

}  // namespace velloquine
