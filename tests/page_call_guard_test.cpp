// A page call's answer given once, and nothing thrown while it is answered
// going further than the call: what a service or command throws becomes the
// call's error text.

#include "page_call_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace velloquine {
namespace {

// Collects the replies that get through the once-only responder. The lambda holds this object's
// address, so a Given must stay where it was made: a copy's responder would still write to the
// first one's list.
struct Given {
  std::vector<CommandReply> answers;
  Responder answer = answer_once([this](const CommandReply& reply) { answers.push_back(reply); });
};

TEST(PageCallGuard, WhatIsThrownBecomesTheAnswerOfACallNotYetAnswered) {
  struct Case {
    const char* what;
    std::function<void(const Responder&)> work;
    std::vector<std::pair<bool, std::string>> answers;
  };
  // Each case lists the replies expected in full, so an empty list means the guard must add none
  // of its own when the work merely returns without answering.
  const std::vector<Case> cases = {
      {"a type error of the JSON reader",
       [](const Responder&) { (void)nlohmann::json("one").get<long long>(); },
       {{false, "the call could not be answered: [json.exception.type_error.302] type must be number, but is string"}}},
      {"a standard exception",
       [](const Responder&) { throw std::runtime_error("no room"); },
       {{false, "the call could not be answered: no room"}}},
      {"something that is no exception",
       [](const Responder&) { throw 42; },
       {{false, "the call could not be answered: an unknown failure"}}},
      {"a throw after the answer",
       [](const Responder& answer) {
         // The call is answered before the throw, so the error text must be dropped and the
         // exception must still not escape.
         answer({true, "null"});
         throw std::runtime_error("too late");
       },
       {{true, "null"}}},
      {"an answer without a throw",
       [](const Responder& answer) {
         answer({false, "refused"});
       },
       {{false, "refused"}}},
      {"no answer yet and no throw", [](const Responder&) {}, {}},
  };
  for (const Case& c : cases) {
    // A new Given for each case, since a responder that has answered stays spent.
    Given given;
    answer_guarded(given.answer, [&] { c.work(given.answer); });
    std::vector<std::pair<bool, std::string>> answers;
    for (const CommandReply& reply : given.answers) answers.emplace_back(reply.ok, reply.text);
    EXPECT_EQ(answers, c.answers) << c.what;
  }
}

// The copies share one "already answered" state. Here the kept copy answers first, so both the
// original's late answer and the copy's own second one are dropped.
TEST(PageCallGuard, AnAnswerReachesItsCallOnceWhicheverCopyGivesIt) {
  Given given;
  const Responder kept = given.answer;  // as a dialog or a window change keeps it for later
  kept({true, "\"/home/a.velloquine\""});
  given.answer({false, "the call could not be answered: late"});
  kept({true, "null"});
  ASSERT_EQ(given.answers.size(), 1u);
  EXPECT_EQ(given.answers[0].text, "\"/home/a.velloquine\"");
}

}  // namespace
}  // namespace velloquine
