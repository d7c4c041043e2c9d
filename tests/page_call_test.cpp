/*
 * Compares the page-call reader with a reference that goes through the JSON reader, over texts
 * both should take and texts both should refuse. Results are turned into a string by shape, which
 * shows differences that plain JSON equality would hide. Two further tests follow a call onwards:
 * one takes a large save request out of the payload, the other runs a command twice on one const
 * payload.
 */
#include "page_call.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

#include "dispatch.h"
#include "headless_platform.h"
#include "save_request.h"

namespace velloquine {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// The tree with each number's class and a floating one's bits, so that
// 0, -0, 0.0 and -0.0 all differ.
std::string shape(const json& value) {
  switch (value.type()) {
    case json::value_t::object: {
      // Keys are written as JSON strings, so quotes or colons in a key cannot be mistaken for
      // structure. The comma after each member stays: {"a":1} gives {"a":u1,}.
      std::string text = "{";
      for (auto it = value.begin(); it != value.end(); ++it) text += json(it.key()).dump() + ":" + shape(*it) + ",";
      return text + "}";
    }
    case json::value_t::array: {
      std::string text = "[";
      for (const auto& item : value) text += shape(item) + ",";
      return text + "]";
    }
    case json::value_t::number_float: {
      // Room for "f", 16 hex digits and the closing NUL, 18 bytes in all. 1.0 gives
      // f3ff0000000000000, and -0.0 gives f8000000000000000.
      char bits[32];
      std::snprintf(bits, sizeof bits, "f%016llx",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value.get<double>())));
      return bits;
    }
    // The JSON reader makes 0 unsigned and -0 a signed integer, so the prefixes tell u0 from i0
    // although both dump as "0".
    case json::value_t::number_unsigned:
      return "u" + value.dump();
    case json::value_t::number_integer:
      return "i" + value.dump();
    default:
      return value.dump();
  }
}

std::string shape(const std::optional<PageCall>& call) {
  // A call that was read has a space after its name, so no name can make it look like this word.
  if (!call) return "refused";
  return call->name + " " + shape(call->payload.json);
}

// The args value is that many empty arrays inside one another: 2 gives [[]]. The call's own object
// adds one more level to the depth.
std::string nested_args(int arrays) {
  return R"({"cmd":"x","args":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
}

// Every case is read as the JSON reader reads it: the same refusals, the
// same name and arguments down to each number's class. `read` says which
// way the reader goes, so that both ways stay covered.
TEST(PageCall, ReadsEveryTextAsTheJsonReaderDoes) {
  // Texts holding a NUL byte carry the s suffix, as a plain literal would be cut off at the NUL.
  // Among the numbers, 18446744073709551615 still fits an unsigned integer and the next one up
  // becomes floating; 1e-400 shrinks to zero and is read, while 1e400 overflows and is refused.
  const std::pair<std::string, bool> cases[] = {
      {R"({"cmd":"book_open","args":{"path":"/b","at":"T"}})", true},
      {R"({"cmd":"recent_books"})", true},
      {R"({"cmd":"book_open","args":null})", true},
      {" \t\r\n{\"cmd\":\"a\",\"args\":[]} \n", true},
      {R"({"args":{},"cmd":"a","other":{"x":[1,{"y":null}]}})", true},
      {R"({"cmd":"a","cmd":"b","args":{"k":1,"k":"2"}})", true},  // the later of equal keys
      {R"({"cmd":"a","args":{"":"","\u0000":"\u0000","\"":"\\\/\b\f\n\r\t\u00e9\u20AC"}})", true},
      {R"({"cmd":"a","args":["\ud83d\ude00","\\ud800","x\\udc00"]})", true},  // a pair; escaped backslashes
      {R"({"cmd":"a","args":[0,-0,1.0,-0.0,2e3,1E+2,1e-400,-1e-400,18446744073709551615,18446744073709551616,)"
       R"(-9223372036854775808,-9223372036854775809,12345678901234567890123]})",
       true},
      {R"({"cmd":"a","args":[true,false,null]})", true},
      {"{\"cmd\":\"a\",\"args\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}", true},
      {nested_args(129), true},  // the call's object and 129 arrays: 130 deep
      {nested_args(130), false},
      {"", false},
      {"   ", false},
      {"[]", false},
      {R"("cmd")", false},
      {R"({"cmd":5})", false},
      {R"({"cmd":null,"args":{}})", false},
      {R"({"args":{}})", false},
      {R"({"cmd":"a"} x)", false},
      {R"({"cmd":"a"}{})", false},
      {R"({"cmd":"a",})", false},
      {R"({"cmd" "a"})", false},
      {R"({"cmd":"a","args":[1 2]})", false},
      {R"({"cmd":"a","args":[1,]})", false},
      {R"({'cmd':'a'})", false},
      {R"({"cmd":"a")", false},
      {R"({"cmd":"a","args":"open)", false},
      {"\xEF\xBB\xBF{\"cmd\":\"a\"}", false},
      {"{\"cmd\":\"a\",\"args\":\"x\0y\"}"s, false},
      {"{\"cmd\":\"a\"}\0"s, false},
      {"{\"cmd\":\"a\",\"args\":\"\x01\"}", false},
      {"{\"cmd\":\"a\",\"args\":\"\t\"}", false},
      {"{\"cmd\":\"a\",\"args\":\"\xFF\"}", false},
      {"{\"cmd\":\"a\",\"args\":\"\xC0\xAF\"}", false},
      {"{\"cmd\":\"a\",\"args\":\"\xED\xA0\x80\"}", false},
      {"{\"cmd\":\"a\",\"args\":\"\xC3\"}", false},
      {"{\"cmd\":\"a\",\"\xFF\":1}", false},
      {R"({"cmd":"a","args":"\ud800"})", false},
      {R"({"cmd":"a","args":"\udc00"})", false},
      {R"({"cmd":"a","args":"\ude00\ud83d"})", false},
      {R"({"cmd":"a","args":"\ud800\u0041"})", false},
      {R"({"cmd":"a","args":"\ud800\ud800"})", false},
      {R"({"cmd":"a","\uDBFF":1})", false},
      {R"({"cmd":"a","args":"\x41"})", false},
      {R"({"cmd":"a","args":"\u12"})", false},
      {R"({"cmd":"a","args":"\u12G4"})", false},
      {R"({"cmd":"a","args":1e400})", false},
      {R"({"cmd":"a","args":-1e400})", false},
      {R"({"cmd":"a","args":01})", false},
      {R"({"cmd":"a","args":1.})", false},
      {R"({"cmd":"a","args":.5})", false},
      {R"({"cmd":"a","args":+1})", false},
      {R"({"cmd":"a","args":-})", false},
      {R"({"cmd":"a","args":NaN})", false},
      {R"({"cmd":"a","args":tru})", false},
      {R"({"cmd":"a","args":nulls})", false},
      {R"({"cmd":"a","args":True})", false},
  };
  for (const auto& [text, read] : cases) {
    const auto reference = read_page_call_by_json_reader(text);
    // The reference is held to the expected outcome first. Without this, two readers that wrongly
    // refuse the same text would agree and pass.
    EXPECT_EQ(reference.has_value(), read) << text;
    EXPECT_EQ(shape(read_page_call(text)), shape(reference)) << text;
  }
}

// The page's save: its state arrives as the text the page wrote, byte for
// byte, escapes and all.
TEST(PageCall, HandsTheSavedStateOverWhole) {
  // In this raw literal the backslashes are part of the state. Dumping the call escapes them once
  // more, and reading must undo just that one layer.
  std::string state = R"({"notes":[{"id":"n-1","body":"<p>\"salt\" \\ \/ é € 😀 \u0001</p>"}],"title":"Ann's"})";
  // Adds 2000 pieces of 43 bytes, 86,000 in all, with real quotes, newlines and tabs. The state is
  // then no longer valid JSON itself, which does not matter here, as it is carried only as a
  // string.
  for (int i = 0; i < 2000; ++i) state += "<p>the harbour light \"she\" remembered</p>\n\t";
  // In nlohmann's brace lists, a list made only of pairs that begin with a string becomes an
  // object. So add_images is an object with the key "p-1", while remove_images and changes are
  // arrays of one string.
  const json request = {{"state", state},
                        {"add_images", {{"p-1", "data:image/webp;base64,AAAA"}}},
                        {"remove_images", {"p-2"}},
                        {"changes", {"notes"}},
                        {"pasted", 12},
                        {"at", "2026-03-01T10:00:00.000Z"}};
  const std::string text =
      json{{"cmd", "book_save"}, {"args", {{"path", "/books/a.velloquine"}, {"request", request}}}}.dump();

  auto call = read_page_call(text);
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->name, "book_save");
  const auto saved = take_save_request_arg(call->payload, "book_save", "request");
  ASSERT_TRUE(saved.ok()) << saved.error();
  // Compares every byte, so a lost escape or a cut anywhere in the long text fails.
  EXPECT_EQ(saved->state, state);
  EXPECT_EQ(saved->add_images,
            (std::vector<std::pair<std::string, std::string>>{{"p-1", "data:image/webp;base64,AAAA"}}));
  EXPECT_EQ(saved->remove_images, std::vector<std::string>{"p-2"});
  EXPECT_EQ(saved->changes, std::vector<std::string>{"notes"});
  EXPECT_EQ(saved->pasted, 12);
  EXPECT_EQ(saved->at, "2026-03-01T10:00:00.000Z");
}

// A payload handed over as the caller's (const) stays whole: the same call
// twice gives the same answer.
TEST(PageCall, RunningACommandLeavesTheCallersPayloadAlone) {
  HeadlessPlatform platform;
  AppHandle app{platform};
  // The folder does not exist, so opening fails the same way each time and leaves nothing behind
  // that could change the second run.
  const CommandPayload payload = json_payload({{"path", "/no/such/folder/a.velloquine"}, {"at", "T"}});
  const auto first = run_command("book_open", payload, app);
  const auto second = run_command("book_open", payload, app);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->ok);
  // If the first run had moved the path out of the payload, the second would complain of a missing
  // key instead.
  EXPECT_EQ(second->text, first->text);
  EXPECT_EQ(payload.json, json({{"path", "/no/such/folder/a.velloquine"}, {"at", "T"}}));
}

}  // namespace
}  // namespace velloquine
