/*
 * Gives one call at most one reply, and turns whatever its work throws into an error reply through
 * the same responder.
 */
#include "page_call_guard.h"

#include <exception>
#include <memory>
#include <utility>

namespace velloquine {

Responder answer_once(Responder send) {
  // Copies of the returned Responder share this flag, so an answer through one silences the
  // others.
  auto answered = std::make_shared<bool>(false);
  return [answered, send = std::move(send)](const CommandReply& reply) {
    if (*answered) return;
    *answered = true;
    // The flag is already set, so if send throws, answer_guarded's error answer is dropped.
    send(reply);
  };
}

std::string call_failed_text(std::string_view reason) {
  std::string text = "the call could not be answered: ";
  text.append(reason);
  return text;
}

void answer_guarded(const Responder& answer, const std::function<void()>& work) noexcept {
  std::string reason;
  try {
    work();
    return;
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
    reason = "an unknown failure";
  }
  try {
    answer({false, call_failed_text(reason)});
  } catch (...) {
    // Not even the answer could be given: the call stays unanswered.
  }
}

}  // namespace velloquine
