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

// JSON's white space: space, tab, line feed and carriage return.
inline bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// The text without JSON's white space at either end.
std::string_view trim_json_space(std::string_view text);

// Whether the JSON reader would take `text` for something it is not: it
// skips a leading byte-order mark and stops at the first NUL byte as if the
// input ended there. Neither can stand in a JSON text (a NUL inside a string
// must be escaped), so such a text is refused before it is read.
bool json_reader_would_misread(std::string_view text);

// Whether the arrays and objects of `text` nest deeper than `max_depth`
// (strings are skipped; the text need not be valid JSON).
bool nests_deeper_than(std::string_view text, int max_depth);

// The code unit of a \uXXXX escape at `p` (pointing at the backslash), or
// -1 when no such escape stands there.
long escaped_unit(const char* p, const char* end);

inline bool is_high_surrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool is_low_surrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A number token as JSON writes one: an optional minus, an integer part
// without leading zeros, an optional fraction and an optional exponent.
struct JsonNumber {
  bool negative = false;
  std::string_view integer_digits;
  bool integer = true;  // neither fraction nor exponent
};
// None when the whole token is no such number.
std::optional<JsonNumber> json_number_token(std::string_view token);

// A number token's value, correctly rounded to the nearest double whatever
// the locale; plus or minus infinity beyond the range.
double json_number_double(std::string_view token);

// Compact JSON text; invalid UTF-8 in strings is replaced, never thrown on.
std::string compact_json(const nlohmann::json& value);
std::string compact_json(const nlohmann::ordered_json& value);
std::string json_string_text(std::string_view text);

// Appends `text` as a JSON string: the quotation mark, the backslash and the
// control characters escaped, everything else as UTF-8 (each maximal
// ill-formed subpart becomes U+FFFD, as in utf8_text.h).
void append_json_string(std::string& out, std::string_view text);

}  // namespace velloquine
