#include "flat_state.h"

#include <gtest/gtest.h>

#include "json_text.h"
#include "plain_text.h"

namespace velloquine {
namespace {

// "path=compact value" per entry, in the state's order.
std::vector<std::string> flat(const std::string& text) {
  nlohmann::json document;
  const FlatState state = flatten_state_text(text, document);
  std::vector<std::string> out;
  for (const auto& [path, leaf] : state.entries()) out.push_back(path + "=" + compact_json(*leaf));
  return out;
}

using Lines = std::vector<std::string>;

TEST(FlatState, FlattensDocumentsToSortedLeaves) {
  EXPECT_EQ(flat("not json"), Lines{"=null"});
  EXPECT_EQ(flat("[1] x"), Lines{"=null"});
  EXPECT_EQ(flat("\xEF\xBB\xBF{\"t\":\"x\"}"), Lines{"=null"}) << "a byte-order mark is no white space";
  EXPECT_EQ(flat(" \t\r\n\"only\" \n"), Lines{"=\"only\""});
  EXPECT_EQ(flat("[]"), Lines{});
  EXPECT_EQ(flat("{}"), Lines{});
  EXPECT_EQ(flat(R"({"open":true,"updatedAt":"x","storyStep":1,"selectedCastId":"a","selectedPlaceId":"b","ostrelScreenSeen":true})"),
            Lines{});
  EXPECT_EQ(flat(R"({"story":{"sentence":"A","paragraph":""},"title":"T","cast":[{"id":"x1","name":"Ann","updatedAt":"t"}]})"),
            (Lines{"cast/x1/id=\"x1\"", "cast/x1/name=\"Ann\"", "story/paragraph=\"\"", "story/sentence=\"A\"", "title=\"T\""}));
  // One element without a text id keys the whole array by index.
  EXPECT_EQ(flat(R"({"a":[{"id":"p"},{"id":3},{"name":"n"}]})"), (Lines{"a/0/id=\"p\"", "a/1/id=3", "a/2/name=\"n\""}));
  EXPECT_EQ(flat(R"({"w":["x","y","z"]})"), (Lines{"w/0=\"x\"", "w/1=\"y\"", "w/2=\"z\""}));
  // Index segments sort as text, and paths in plain byte order ("-" < "/").
  EXPECT_EQ(flat(R"([0,1,2,3,4,5,6,7,8,9,10])").at(1), "1=1");
  EXPECT_EQ(flat(R"([0,1,2,3,4,5,6,7,8,9,10])").at(2), "10=10");
  EXPECT_EQ(flat(R"({"a":{"b":1},"a-":2})"), (Lines{"a-=2", "a/b=1"}));
  // Skipped keys at every depth; the later of two equal paths wins.
  EXPECT_EQ(flat(R"({"notes":[{"id":"n","open":true,"updatedAt":"t","body":"<p>x</p>"}]})"),
            (Lines{"notes/n/body=\"<p>x</p>\"", "notes/n/id=\"n\""}));
  EXPECT_EQ(flat(R"({"a":[{"id":"d","v":1},{"id":"d","v":2}]})"), (Lines{"a/d/id=\"d\"", "a/d/v=2"}));
  EXPECT_EQ(flat(R"({"k":1,"k":2})"), Lines{"k=2"});
}

TEST(FlatState, NestingBeyond128LevelsReadsAsNull) {
  const auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
  EXPECT_EQ(flat(nested(128)).size(), 1u);
  EXPECT_NE(flat(nested(128))[0], "=null");
  EXPECT_EQ(flat(nested(129)), Lines{"=null"});
}

TEST(FlatState, LeafEqualityKeepsNumberClassesApart) {
  using nlohmann::json;
  const auto parse = [](const char* text) { return json::parse(text); };
  EXPECT_TRUE(leaves_equal(parse("1"), parse("1")));
  EXPECT_FALSE(leaves_equal(parse("1"), parse("1.0")));
  EXPECT_TRUE(leaves_equal(parse("1.0"), parse("1.00")));
  EXPECT_TRUE(leaves_equal(parse("-3"), parse("-3")));
  EXPECT_FALSE(leaves_equal(parse("-3"), parse("-3.0")));
  EXPECT_FALSE(leaves_equal(parse("0"), parse("false")));
  EXPECT_FALSE(leaves_equal(parse("null"), parse("\"\"")));
  EXPECT_TRUE(leaves_equal(parse("null"), parse("null")));
  EXPECT_FALSE(leaves_equal(parse("\"a\""), parse("\"A\"")));
  EXPECT_EQ(leaf_text(parse("\"<b>x</b>\"")), "x");
  EXPECT_EQ(leaf_text(parse("-12")), "-12");
  EXPECT_EQ(leaf_text(parse("true")), "true");
  EXPECT_EQ(leaf_text(parse("null")), "null");
}

TEST(PlainText, StripsTagsDecodesSixEntitiesAndFoldsWhiteSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"<p>one&nbsp;<strong>two</strong></p>", "one two"},
      {"a > b", "a > b"},
      {"keep <this and the rest", "keep"},
      {"a&lt;b&gt;c", "a<b>c"},
      {"&lt;p&gt;not a tag", "<p>not a tag"},
      {"&amp;lt;", "&lt;"},
      {"&quot;q&quot; &#39;s&#39; &eacute; &#233;", "\"q\" 's' &eacute; &#233;"},
      {"<p></p>  <br>\n\t", ""},
      {"a\xC2\xA0" "b&nbsp;c", "a b c"},
      {"x\xE2\x80\x83y\xE3\x80\x80z\xE2\x80\xA8w\xC2\x85v", "x y z w v"},
      {"line\none\r\n\r\ntwo", "line one two"},
      {"<<b>>x", ">x"},
      {"\xE2\x80\x8B" "zero width stays", "\xE2\x80\x8B" "zero width stays"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(plain_text(input), expected) << input;
}

TEST(PlainText, CountsUnicodeScalarValues) {
  EXPECT_EQ(character_count(""), 0u);
  EXPECT_EQ(character_count("abc"), 3u);
  EXPECT_EQ(character_count("é"), 1u);
  EXPECT_EQ(character_count("\xF0\x9F\x98\x80 x"), 3u);  // an emoji outside the BMP is one
  EXPECT_EQ(scalar_values("\xF0\x9F\x98\x80" "é"), std::u32string(U"\U0001F600\u00e9"));
  for (const char* text : {"\x80\x80", "\xE2\x80", "a\xFF" "b", "\xC3"}) {
    EXPECT_EQ(scalar_values(text).size(), character_count(text)) << text;
  }
}

}  // namespace
}  // namespace velloquine
