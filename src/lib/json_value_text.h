#pragma once
// How a JSON value is named in an argument error: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".

#include <nlohmann/json.hpp>
#include <string>

namespace velloquine {

std::string describe_json_value(const nlohmann::json& value);

// A floating-point number in its shortest exact decimal form without an
// exponent, with ".0" added to whole numbers: 1.5, 2000.0, 0.00000015.
std::string plain_float_text(double value);

// A text in double quotation marks with the usual escapes (\", \\, \n, \r,
// \t, \0, and \u{..} for other control characters).
std::string quoted_text(const std::string& text);

}  // namespace velloquine
