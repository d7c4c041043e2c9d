// The page's answers as the JavaScript values sent back: the text arrives
// whole, and a large answer leaves nothing behind in the context the page's
// messages come in.

#include "answer_value.h"

#include <gtest/gtest.h>

#include <string>

namespace velloquine {
namespace {

// One context for the whole test, as the web engine keeps one for the
// page's messages.
class AnswerValue : public ::testing::Test {
 protected:
  void TearDown() override { g_object_unref(message_context); }
  JSCContext* message_context = jsc_context_new();
};

std::string answer_of(std::string_view state, std::size_t length) {
  std::string text = "{\"ok\":{\"state\":\"";
  text.append(state);
  while (text.size() + 4 < length) text.push_back('A');
  return text.append("\"}}");
}

TEST_F(AnswerValue, TheTextArrivesWhole) {
  const std::string texts[] = {
      "{\"ok\":null}",
      "{\"err\":\"Couldn\\u2019t open \\\"Élodie — 日本 🌙\\\"\"}",
      answer_of("", kAnswerOwnContextBytes - 1),
      answer_of("", kAnswerOwnContextBytes),
      answer_of("Élodie — 日本 🌙", 3 * kAnswerOwnContextBytes),
  };
  for (const std::string& text : texts) {
    std::string arrived;
    send_answer_value(message_context, text, [&](JSCValue* value) {
      char* string = jsc_value_to_string(value);
      arrived = string;
      g_free(string);
    });
    EXPECT_EQ(arrived.size(), text.size());
    EXPECT_TRUE(arrived == text) << text.substr(0, 60);
  }
}

// A book's answer runs to tens of megabytes; its string must not wait in
// the heap of the messages' context for a collection that may be long in
// coming, once for every opening of the book.
TEST_F(AnswerValue, ALargeAnswersStringIsGoneOnceItIsSent) {
  const std::string text = answer_of("", 4 * kAnswerOwnContextBytes);
  JSCWeakValue* sent = nullptr;
  send_answer_value(message_context, text, [&](JSCValue* value) { sent = jsc_weak_value_new(value); });
  ASSERT_NE(sent, nullptr);
  JSCValue* left = jsc_weak_value_get_value(sent);
  EXPECT_EQ(left, nullptr) << "the answer's string is still in memory";
  if (left != nullptr) g_object_unref(left);
  g_object_unref(sent);
  // The messages' context is still there for the next call.
  JSCValue* next = jsc_context_evaluate(message_context, "1 + 1", -1);
  EXPECT_EQ(jsc_value_to_int32(next), 2);
  g_object_unref(next);
}

}  // namespace
}  // namespace velloquine
