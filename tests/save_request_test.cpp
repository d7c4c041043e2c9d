/*
 * Checks how read_save_request turns JSON into a save request, in both shapes it accepts: an
 * object with named fields, and an array of six values in a fixed order. One test follows accepted
 * input into the fields, the other pairs refused input with the exact reason. Everything goes
 * through json::parse first, so the inputs are valid JSON and each refusal is about its shape or
 * types.
 */
#include "save_request.h"

#include <gtest/gtest.h>

namespace velloquine {
namespace {

using nlohmann::json;

TEST(SaveRequest, ReadsObjectsWithDefaultsAndArraysOfSix) {
  // Only state and at are required. The unknown key "other" is passed over, and the absent fields
  // become empty lists and 0.
  const auto minimal = read_save_request(json::parse(R"({"state":"{}","at":"T","other":[1]})"));
  ASSERT_TRUE(minimal.ok()) << minimal.error();
  EXPECT_EQ(minimal->state, "{}");
  EXPECT_EQ(minimal->at, "T");
  EXPECT_TRUE(minimal->add_images.empty());
  EXPECT_TRUE(minimal->remove_images.empty());
  EXPECT_TRUE(minimal->changes.empty());
  EXPECT_EQ(minimal->pasted, 0);

  // The keys stand in another order than in the array form, and every field gets a value that
  // differs from its default.
  const auto full = read_save_request(json::parse(
      R"({"at":"T2","pasted":-4,"changes":["story","cast"],"remove_images":["r"],"add_images":{"a":"data:,"},"state":"S"})"));
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->state, "S");
  EXPECT_EQ(full->pasted, -4);
  EXPECT_EQ(full->changes, (std::vector<std::string>{"story", "cast"}));
  EXPECT_EQ(full->remove_images, std::vector<std::string>{"r"});
  ASSERT_EQ(full->add_images.size(), 1u);
  EXPECT_EQ(full->add_images[0], (std::pair<std::string, std::string>{"a", "data:,"}));

  // By position the six are state, add_images, remove_images, changes, pasted and at. The number
  // is the largest signed 64-bit value; one more is refused in the test below.
  const auto array = read_save_request(json::parse(R"(["S",{},[],["x"],9223372036854775807,"T"])"));
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->pasted, 9223372036854775807LL);
  EXPECT_EQ(array->changes, std::vector<std::string>{"x"});
}

TEST(SaveRequest, RefusesWithTheRecordReadersReasons) {
  // With both required fields missing, state is the one reported. 1e2 is refused although it is
  // whole, because JSON written with an exponent parses as floating point. An array that is too
  // short and one that is too long get different reasons.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"at":"T"})", "missing field `state`"},
      {R"({"state":"S"})", "missing field `at`"},
      {"{}", "missing field `state`"},
      {R"({"state":null,"at":"T"})", "invalid type: null, expected a string"},
      {R"({"state":"S","at":"T","pasted":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"state":"S","at":"T","pasted":1e2})", "invalid type: floating point `100.0`, expected i64"},
      {R"({"state":"S","at":"T","pasted":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"state":"S","at":"T","pasted":"3"})", "invalid type: string \"3\", expected i64"},
      {R"({"state":"S","at":"T","pasted":null})", "invalid type: null, expected i64"},
      {R"({"state":"S","at":"T","add_images":[]})", "invalid type: sequence, expected a map"},
      {R"({"state":"S","at":"T","add_images":{"a":1}})", "invalid type: integer `1`, expected a string"},
      {R"({"state":"S","at":"T","remove_images":{}})", "invalid type: map, expected a sequence"},
      {R"({"state":"S","at":"T","changes":[null]})", "invalid type: null, expected a string"},
      {R"({"state":"S","at":"T","changes":"story"})", "invalid type: string \"story\", expected a sequence"},
      {"[]", "invalid length 0, expected struct SaveRequest with 6 elements"},
      {R"(["S",{},[],[],0])", "invalid length 5, expected struct SaveRequest with 6 elements"},
      {R"(["S",{},[],[],0,"T",1])", "invalid length 7, expected fewer elements in array"},
      {R"([1,{},[],[],0,"T"])", "invalid type: integer `1`, expected a string"},
      {"null", "invalid type: null, expected struct SaveRequest"},
      {"true", "invalid type: boolean `true`, expected struct SaveRequest"},
      {"7", "invalid type: integer `7`, expected struct SaveRequest"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const auto request = read_save_request(json::parse(text));
    // Stops at the first input wrongly accepted, as there would be no error to read.
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error(), reason);
  }
}

}  // namespace
}  // namespace velloquine
