// Where a JSON text ends: at the end of its bytes. A NUL is no white space,
// so a value followed by one (and whatever comes after it) is not JSON for
// any reader of stored text: the book's state, a record's data, the recent
// list.

#include <gtest/gtest.h>

#include <string>

#include "flat_state.h"
#include "history_check.h"
#include "json_text.h"
#include "recent_list.h"

namespace velloquine {
namespace {

using namespace std::string_literals;

enum class Reader { kJsonText, kState, kRecordData, kRecentList };

// Whether the reader took the text as the JSON value it holds.
bool read_as_json(Reader reader, const std::string& text) {
  switch (reader) {
    case Reader::kJsonText:
      return parse_json_limited(text, 128).has_value();
    case Reader::kState: {
      const FlatState state = flatten_state_text(text);
      return !(state.size() == 1 && state.entries()[0].first.empty() &&
               state.entries()[0].second.kind == Leaf::Kind::kNull);
    }
    case Reader::kRecordData:
      return work_record_entry("T", "paste", "", text).characters == 5;
    case Reader::kRecentList:
      return parse_recent_list(text).has_value();
  }
  return false;
}

TEST(JsonReading, ANulAndWhatFollowsItIsNotWhiteSpace) {
  struct Case {
    Reader reader;
    std::string text;
    bool is_json;
  };
  const Case cases[] = {
      {Reader::kJsonText, "1\0 2"s, false},
      {Reader::kJsonText, "\0"s, false},
      {Reader::kJsonText, "[1]\0"s, false},
      {Reader::kJsonText, "[1] \t\r\n"s, true},
      {Reader::kState, "{\"workingTitle\":\"T\"}\0junk"s, false},
      {Reader::kState, "{\"workingTitle\":\"T\"}\0"s, false},
      {Reader::kState, "{\"workingTitle\":\"T\0\"}"s, false},
      {Reader::kState, "{\"workingTitle\":\"T\\u0000\"}"s, true},
      {Reader::kState, "{\"workingTitle\":\"T\"}\n"s, true},
      {Reader::kRecordData, "{\"characters\":5}\0x"s, false},
      {Reader::kRecordData, "{\"characters\":5}"s, true},
      {Reader::kRecentList, "[{\"path\":\"/a\",\"openedAt\":\"T\"}]\0"s, false},
      {Reader::kRecentList, "[[\"/a\",\"T\"]]\0\n"s, false},
      {Reader::kRecentList, "[]\0"s, false},
      {Reader::kRecentList, "[[\"/a\\u0000\",\"T\"]]\n"s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("reader " + std::to_string(static_cast<int>(c.reader)) + ", text " + json_string_text(c.text));
    EXPECT_EQ(read_as_json(c.reader, c.text), c.is_json);
  }
}

}  // namespace
}  // namespace velloquine
