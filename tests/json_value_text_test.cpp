/*
 * Checks the number and JSON text helpers on exact strings: floats written without an exponent,
 * and parsing that takes one whole value within a nesting limit.
 */
#include "json_value_text.h"

#include <gtest/gtest.h>

#include "json_text.h"

namespace velloquine {
namespace {

TEST(JsonValueText, FloatsAreWrittenInFullWithAPoint) {
  const std::pair<double, const char*> cases[] = {
      {1.5, "1.5"},
      {2000.0, "2000.0"},
      {-0.25, "-0.25"},
      {1.5e-7, "0.00000015"},
      {1e20, "100000000000000000000.0"},
      {0.1, "0.1"},
      {123456.789, "123456.789"},
      {-0.0, "-0.0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(plain_float_text(value), text) << value;
  // 5e-324 has its only digit in the 324th decimal place, hence 323 zeros before the 5.
  EXPECT_EQ(plain_float_text(5e-324), "0." + std::string(323, '0') + "5");
}

TEST(JsonText, DepthLimitAndSingleValue) {
  // Array, object, array makes three levels, so the limit itself is still allowed.
  EXPECT_TRUE(parse_json_limited(" [1, {\"a\": [2]}] ", 3).has_value());
  EXPECT_FALSE(parse_json_limited("[[[[1]]]]", 3).has_value());
  // Brackets inside a string add no depth.
  EXPECT_TRUE(parse_json_limited("\"[[[[[[\"", 1).has_value());
  EXPECT_FALSE(parse_json_limited("1 2", 8).has_value());
  EXPECT_FALSE(parse_json_limited("", 8).has_value());
  EXPECT_FALSE(parse_json_limited("{\"a\":", 8).has_value());
  EXPECT_EQ(compact_json(nlohmann::json::parse(R"({"b": [1, 2], "a": "x\ny"})")), R"({"a":"x\ny","b":[1,2]})");
}

}  // namespace
}  // namespace velloquine
