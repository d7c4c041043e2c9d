/*
 * Turns JSON values into the short descriptions used in messages. describe_json_value picks the
 * wording by type and leaves floating-point numbers to plain_float_text and strings to
 * quoted_text. Arrays and objects are named by kind only, without their contents.
 */
#include "json_value_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace velloquine {

std::string plain_float_text(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return "0.0";
  std::string scientific(buffer, end);  // e.g. "-1.5e+03", shortest round-trip digits

  std::string sign;
  std::size_t pos = 0;
  if (scientific[0] == '-') {
    sign = "-";
    pos = 1;
  }
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t i = pos; i < e; ++i)
    if (scientific[i] != '.') digits.push_back(scientific[i]);
  // atoi accepts the sign and the leading zeros, so "+03" gives 3 and "-07" gives -7.
  const int exponent = std::atoi(scientific.c_str() + e + 1);

  // The digits stand for d.ddd × 10^exponent; place the decimal point.
  const int point = exponent + 1;  // digits before the point
  std::string text;
  if (point <= 0) {
    // 1.5e-07 has the digits "15" and point -6, so six zeros go in between: 0.00000015.
    text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // 2e+03 has the digit "2" and point 4, so three zeros are added: 2000.0. Zero takes this
    // branch too and gives "0.0".
    text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
  } else {
    text = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return sign + text;
}

// Each `continue` in the switch moves on to the next byte of the loop, past the plain copy at its
// end. Bytes of other multi-byte characters are copied unchanged.
std::string quoted_text(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      char code[16];
      std::snprintf(code, sizeof code, "\\u{%x}", c);
      out += code;
      continue;
    }
    // C1 control characters arrive as the two bytes C2 80..C2 9F.
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        char code[16];
        std::snprintf(code, sizeof code, "\\u{%x}", next);
        out += code;
        // The second byte is already covered by the escape and must not be copied as well.
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<char>(c));
  }
  out += '"';
  return out;
}

std::string describe_json_value(const nlohmann::json& value) {
  using value_t = nlohmann::json::value_t;
  switch (value.type()) {
    case value_t::null:
      return "null";
    case value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // Unsigned and signed integers are read apart, because an unsigned value above the int64 range
    // would not survive being read as signed.
    case value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case value_t::number_float:
      return "floating point `" + plain_float_text(value.get<double>()) + "`";
    case value_t::string:
      return "string " + quoted_text(value.get_ref<const std::string&>());
    case value_t::array:
      return "sequence";
    case value_t::object:
      return "map";
    case value_t::binary:
      return "byte array";
    // A discarded value, the mark of a failed parse, falls through to "null" below.
    case value_t::discarded:
      break;
  }
  return "null";
}

}  // namespace velloquine
