#pragma once
// Answering a page call safely. The web view hands each call to the shell
// inside a GTK callback, and an exception leaving that callback would end
// the program: so nothing thrown while a call is answered goes further, and
// the call is answered with the failure's text instead. No GTK here.

#include <functional>
#include <string>
#include <string_view>

#include "dispatch.h"

namespace velloquine {

// An answer that reaches its call at most once, whichever copy gives it:
// later answers are dropped.
Responder answer_once(Responder send);

// Runs `work`, which answers its call through `answer` (one from
// answer_once), now or later. Should it throw, a call it has not answered
// yet is answered with call_failed_text.
void answer_guarded(const Responder& answer, const std::function<void()>& work) noexcept;

std::string call_failed_text(std::string_view reason);

}  // namespace velloquine
