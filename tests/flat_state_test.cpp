#include "flat_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "json_text.h"
#include "plain_text.h"

namespace velloquine {
namespace {

// "path=compact value" per entry, in the state's order.
std::vector<std::string> flat(const std::string& text) {
  const FlatState state = flatten_state_text(text);
  std::vector<std::string> out;
  for (const auto& [path, leaf] : state.entries()) out.push_back(path + "=" + leaf_json(leaf));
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
  EXPECT_EQ(
      flat(
          R"({"open":true,"updatedAt":"x","storyStep":1,"selectedCastId":"a","selectedPlaceId":"b","ostrelScreenSeen":true})"),
      Lines{});
  EXPECT_EQ(
      flat(
          R"({"story":{"sentence":"A","paragraph":""},"title":"T","cast":[{"id":"x1","name":"Ann","updatedAt":"t"}]})"),
      (Lines{"cast/x1/id=\"x1\"", "cast/x1/name=\"Ann\"", "story/paragraph=\"\"", "story/sentence=\"A\"",
             "title=\"T\""}));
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

TEST(FlatState, ReadsMembersAndNumbersAsTheTreeReaderDid) {
  // A repeated key keeps only its later value, with everything under it;
  // equal paths from different keys keep the one of the greater key, also
  // when the members came in another order.
  EXPECT_EQ(flat(R"({"k":{"a":1},"k":{"b":2}})"), Lines{"k/b=2"});
  EXPECT_EQ(flat(R"({"a/b":1,"a":{"b":2}})"), Lines{"a/b=1"});
  EXPECT_EQ(flat(R"({"z":4,"":{"z":3}})"), Lines{"z=4"});
  EXPECT_EQ(flat(R"({"b":[{"id":"x","id":3},{"id":"y"}]})"), (Lines{"b/0/id=3", "b/1/id=\"y\""}));
  // An empty id at the root: the element's own path is empty, so is every
  // empty segment right after it, and its members' paths are their keys.
  EXPECT_EQ(flat(R"([{"id":"","x":{"":{"y":1}},"":[{"id":"","z":2}]}])"), (Lines{"id=\"\"", "x//y=1", "z=2"}));
  EXPECT_EQ(flat(R"([{"id":"","/x":{"":{"y":1}},"":[{"id":"","z":2}]},{"id":"","w":3}])"),
            (Lines{"/x//y=1", "id=\"\"", "w=3", "z=2"}));
  // Integers too long for their class become floating; "-0" is a negative
  // integer; a number beyond the floating range is null, as the page holds
  // it once it has written it.
  EXPECT_EQ(
      flat("[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,-0,-0.0,1e-400]"),
      (Lines{"0=18446744073709551615", "1=1.8446744073709552e+19", "2=-9223372036854775808", "3=-9.223372036854776e+18",
             "4=0", "5=-0.0", "6=0.0"}));
  EXPECT_EQ(flat("[1e400,-1e999,1" + std::string(400, '0') + "]"), (Lines{"0=null", "1=null", "2=null"}));
  EXPECT_EQ(flat("[1e400,]"), Lines{"=null"});
  EXPECT_EQ(flat(" -0 "), Lines{"=0"});
  EXPECT_EQ(flat("[01]"), Lines{"=null"});
  EXPECT_EQ(flat("[1.]"), Lines{"=null"});
  // A surrogate without its other half is U+FFFD, as the page shows it;
  // values under skipped keys must be JSON too.
  EXPECT_EQ(flat(R"(["\ud83d\ude00"])"), Lines{"0=\"\xF0\x9F\x98\x80\""});
  EXPECT_EQ(flat(R"(["\ud800\ue000"])"), Lines{"0=\"\xEF\xBF\xBD\xEE\x80\x80\""});
  EXPECT_EQ(flat(R"(["\udc00"])"), Lines{"0=\"\xEF\xBF\xBD\""});
  EXPECT_EQ(flat(R"(["\udc00\ud83d\ude00\ud83d"])"), Lines{"0=\"\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD\""});
  EXPECT_EQ(flat(R"(["\\ud800"])"), Lines{"0=\"\\\\ud800\""}) << "an escaped backslash, then letters";
  EXPECT_EQ(flat(R"({"open":[1,,2],"a":1})"), Lines{"=null"});
  EXPECT_EQ(flat(R"({"open":"\ud800","a":1})"), Lines{"a=1"});
  EXPECT_EQ(flat(R"({"open":"\ud800","a":1,})"), Lines{"=null"});
  EXPECT_EQ(flat("{\"a\":1} x"), Lines{"=null"});
  EXPECT_EQ(flat("1 2"), Lines{"=null"});
  EXPECT_EQ(flat("nul"), Lines{"=null"});
  EXPECT_EQ(flat("[\"a\tb\"]"), Lines{"=null"}) << "a control character in a text";
  EXPECT_EQ(flat("{\"a\":\"x\ny\"}"), Lines{"=null"});
  // Each maximal ill-formed UTF-8 subpart is one U+FFFD; outside a text it
  // is still no JSON.
  EXPECT_EQ(flat("[\"a\xFF\xE2\x82"
                 "b\xF0\x9F\x98\"]"),
            Lines{"0=\"a\xEF\xBF\xBD\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD\""});
  EXPECT_EQ(flat("[\"\xED\xA0\x80\"]"), Lines{"0=\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""})
      << "a surrogate written out";
  EXPECT_EQ(flat("[1\xFF]"), Lines{"=null"});
}

TEST(FlatState, PutsLeavesInPathOrderWhateverTheSegments) {
  // More than ten elements, by index and by id, in the byte order of the
  // segments' texts; ids and keys where one continues another with a byte
  // below "/" ("a-/…" before "a/…").
  EXPECT_EQ(flat("[0,1,2,3,4,5,6,7,8,9,10,11,12,20,21,100]"),
            (Lines{"0=0", "1=1", "10=10", "11=11", "12=12", "13=20", "14=21", "15=100", "2=2", "3=3", "4=4", "5=5",
                   "6=6", "7=7", "8=8", "9=9"}));
  std::string many = "[";
  for (int i = 12; i >= 0; --i) many += R"({"id":"n)" + std::to_string(i) + R"(","v":)" + std::to_string(i) + "},";
  many.back() = ']';
  EXPECT_EQ(flat(many), (Lines{"n0/id=\"n0\"",   "n0/v=0",   "n1/id=\"n1\"",   "n1/v=1",   "n10/id=\"n10\"", "n10/v=10",
                               "n11/id=\"n11\"", "n11/v=11", "n12/id=\"n12\"", "n12/v=12", "n2/id=\"n2\"",   "n2/v=2",
                               "n3/id=\"n3\"",   "n3/v=3",   "n4/id=\"n4\"",   "n4/v=4",   "n5/id=\"n5\"",   "n5/v=5",
                               "n6/id=\"n6\"",   "n6/v=6",   "n7/id=\"n7\"",   "n7/v=7",   "n8/id=\"n8\"",   "n8/v=8",
                               "n9/id=\"n9\"",   "n9/v=9"}));
  EXPECT_EQ(flat(R"({"a":[{"id":"b","v":1},{"id":"a","w":{"x":2}},{"id":"a-","v":3}]})"),
            (Lines{"a/a-/id=\"a-\"", "a/a-/v=3", "a/a/id=\"a\"", "a/a/w/x=2", "a/b/id=\"b\"", "a/b/v=1"}));
  EXPECT_EQ(flat(R"({"a":{"b":1},"a!":2,"a0":3,"":{"c":4}})"), (Lines{"a!=2", "a/b=1", "a0=3", "c=4"}));
  // Ids and keys spelled with escapes; texts with and without escapes side by side.
  EXPECT_EQ(flat(R"([{"\u0069d":"x\u0041","v":"q\"r"},{"i\u0064":"y","v":"plain"}])"),
            (Lines{"xA/id=\"xA\"", "xA/v=\"q\\\"r\"", "y/id=\"y\"", "y/v=\"plain\""}));
  EXPECT_EQ(flat(R"([{"\u0069":"x"},{"id":"y"}])"), (Lines{"0/i=\"x\"", "1/id=\"y\""}));
  // A text must still be followed by what JSON allows there.
  EXPECT_EQ(flat(R"(["a":}])"), Lines{"=null"});
  EXPECT_EQ(flat(R"({"a":"b":1})"), Lines{"=null"});
  EXPECT_EQ(flat(R"([{"id":"a":1}])"), Lines{"=null"});
}

TEST(FlatState, NestingBeyond128LevelsReadsAsNull) {
  const auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
  EXPECT_EQ(flat(nested(128)).size(), 1u);
  EXPECT_NE(flat(nested(128))[0], "=null");
  EXPECT_EQ(flat(nested(129)), Lines{"=null"});
}

TEST(FlatState, LeafEqualityKeepsNumberClassesApart) {
  // Each text read as a whole state, whose one leaf is the value; the
  // states stay alive for the leaves that point into them.
  std::vector<std::unique_ptr<FlatState>> states;
  const auto parse = [&](const char* text) -> const Leaf& {
    states.push_back(std::make_unique<FlatState>(flatten_state_text(text)));
    return states.back()->entries().at(0).second;
  };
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
  EXPECT_FALSE(leaves_equal(parse("0"), parse("-0")));
  EXPECT_TRUE(leaves_equal(parse("-0.0"), parse("0.0")));
  EXPECT_FALSE(leaves_equal(parse("18446744073709551616"), parse("18446744073709551615")));
  EXPECT_TRUE(leaves_equal(parse("18446744073709551616"), parse("1.8446744073709552e19")));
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
      {"a\xC2\xA0"
       "b&nbsp;c",
       "a b c"},
      {"x\xE2\x80\x83y\xE3\x80\x80z\xE2\x80\xA8w\xC2\x85v", "x y z w v"},
      {"line\none\r\n\r\ntwo", "line one two"},
      {"<<b>>x", ">x"},
      {"\xE2\x80\x8B"
       "zero width stays",
       "\xE2\x80\x8B"
       "zero width stays"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(plain_text(input), expected) << input;
}

TEST(PlainText, CountsUnicodeScalarValues) {
  EXPECT_EQ(character_count(""), 0u);
  EXPECT_EQ(character_count("abc"), 3u);
  EXPECT_EQ(character_count("é"), 1u);
  EXPECT_EQ(character_count("\xF0\x9F\x98\x80 x"), 3u);  // an emoji outside the BMP is one
  EXPECT_EQ(scalar_values("\xF0\x9F\x98\x80"
                          "é"),
            std::u32string(U"\U0001F600\u00e9"));
  for (const char* text : {"\x80\x80", "\xE2\x80",
                           "a\xFF"
                           "b",
                           "\xC3"}) {
    EXPECT_EQ(scalar_values(text).size(), character_count(text)) << text;
  }
}

}  // namespace
}  // namespace velloquine
