// The one rule by which the native side reads a stored document as the page
// does: what it replaces, and what it leaves as it stands.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json_text.h"
#include "stored_document.h"
#include "utf8_text.h"

namespace velloquine {
namespace {

using namespace std::string_literals;

// U+FFFD for each maximal ill-formed subpart, as the engine's TextDecoder
// gives them.
TEST(PageReading, IllFormedUtf8IsOneFffdPerMaximalSubpart) {
  const std::string f = "\xEF\xBF\xBD";
  // A subpart runs on only while the bytes could still begin a valid character. E1 80 could, so it
  // gives one mark; after F0 an 80 is not allowed, so F0 80 80 gives three. Literals are split
  // before "A" and "b" because a hex escape would swallow those letters as further digits.
  const std::pair<std::string, std::string> cases[] = {
      {"\xF0\x80\x80", f + f + f},
      {"\xF4\x90\x80\x80", f + f + f + f},
      {"\xE0\x80", f + f},
      {"\xC0\xAF", f + f},
      {"\xE1\x80", f},
      {"\xF1\x80\x80", f},
      {"\xF1\x80\x80"
       "A",
       f + "A"},
      {"a\xE2\x82"
       "b",
       "a" + f + "b"},
      {"\xFF", f},
      {"\xED\xA0\x80", f + f + f},
      {"\xF0\x9F\x98", f},
      {"\xED\xBF\xBF", f + f + f},
  };
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(json_string_text(bytes));
    EXPECT_EQ(with_ill_formed_utf8_replaced(bytes), expected);
    EXPECT_EQ(json_string_text(bytes), "\"" + expected + "\"") << "as the page is handed a text";
  }
  // No value means there was nothing to replace. The last character is U+10FFFF, the highest there
  // is.
  EXPECT_EQ(with_ill_formed_utf8_replaced("caf\xC3\xA9 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"), std::nullopt);
}

TEST(PageReading, ReplacesOnlyWhatThePageReadsOtherwise) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"({"a":"x","n":1e308})", std::nullopt},
      {R"({"a":"\ud83d\ude00"})", std::nullopt},
      {R"({"a":"\\ud83d"})", std::nullopt},
      {R"({"a":"1e400","b":"\\"})", std::nullopt},
      {R"({"a":"\ud83d"})", R"({"a":"\ufffd"})"},
      {R"({"a":"\uD83D\u0041"})", R"({"a":"\ufffd\u0041"})"},
      {R"(["\udc00\ud83d\ud83d\ude00\ud800"])", R"(["\ufffd\ufffd\ud83d\ude00\ufffd"])"},
      {R"({"\udbff":1e400})", R"({"\ufffd":null})"},
      {R"([1e308,2e308,-1e999,1e-999,1E+400,1.5e400])", R"([1e308,null,null,1e-999,null,null])"},
      {"[1" + std::string(308, '0') + ",1" + std::string(309, '0') + "]", "[1" + std::string(308, '0') + ",null]"},
      {R"(["\ud83d)", R"(["\ufffd)"},
      {"\"\xFF\\ud83d\"", "\"\xEF\xBF\xBD\\ufffd\""},
      {"null", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(json_string_text(stored));
    EXPECT_EQ(page_reading_of(stored), expected);
  }
}

TEST(PageReading, ATextIsReadAsItStandsWhereTheJsonReaderTakesIt) {
  // The JSON reader alone would refuse both values, so the replacing has to come before the
  // parsing.
  EXPECT_EQ(parse_as_page_does(R"({"a":"\ud83d","n":-1e400})"),
            (nlohmann::json{{"a", "\xEF\xBF\xBD"}, {"n", nullptr}}));
  EXPECT_EQ(parse_as_page_does("[\"\xE2\x82\"]"), nlohmann::json::array({"\xEF\xBF\xBD"}));
  EXPECT_EQ(parse_as_page_does(R"(["\\ud83d"])"), nlohmann::json::array({"\\ud83d"}));
  // Replacing does not mend syntax: the trailing comma still refuses the text.
  EXPECT_EQ(parse_as_page_does(R"({"a":"\ud83d",})"), std::nullopt);
  EXPECT_EQ(parse_as_page_does("\xEF\xBB\xBF{}"), std::nullopt) << "a byte-order mark is no white space";
  EXPECT_EQ(parse_as_page_does("{}\0"s), std::nullopt);
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit is inclusive, and one level more is refused.
  EXPECT_TRUE(parse_as_page_does(nested(kDocumentDepthLimit)).has_value());
  EXPECT_EQ(parse_as_page_does(nested(kDocumentDepthLimit + 1)), std::nullopt);
}

}  // namespace
}  // namespace velloquine
