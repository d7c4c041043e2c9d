/*
 * Sends six request lines through one run of the program and compares the answers by position, so
 * a refused line must neither stop the run nor shift the later answers.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace velloquine {
namespace {

TEST(Invoke, AnswersEachLineInOrder) {
  const auto answers = testing::run_invoke({
      R"({"cmd":"book_delete","args":{}})",
      R"({"cmd":"book_open","args":{}})",
      R"({"cmd":"book_open","raw":"AQI="})",
      R"({"cmd":"save_pdf","args":{"path":null}})",
      R"(not json)",
      R"({"cmd":"book_open","raw":"AQI"})",
  });
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers[0], R"({"err":"Command book_delete not found"})");
  EXPECT_EQ(answers[1],
            R"({"err":"invalid args `path` for command `book_open`: command book_open missing required key path"})");
  // This raw text decodes, so the refusal comes later, when the command asks a bytes payload for a
  // key.
  EXPECT_EQ(
      answers[2],
      R"({"err":"invalid args `path` for command `book_open`: command book_open expected a value for key path but the IPC call used a bytes payload"})");
  EXPECT_EQ(answers[3],
            R"({"err":"invalid args `path` for command `save_pdf`: invalid type: null, expected a string"})");
  EXPECT_EQ(answers[4], R"({"err":"each line must be one JSON object"})");
  // The same text as in the third line but without its closing "=", so it fails at the decoding.
  EXPECT_EQ(answers[5], R"({"err":"Invalid padding"})");
}

}  // namespace
}  // namespace velloquine
