#pragma once
// The page's answer as the JavaScript value that the web engine sends back,
// and what becomes of that value once it is sent.

#include <jsc/jsc.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace velloquine {

// From this size on an answer gets a JavaScript context of its own.
inline constexpr std::size_t kAnswerOwnContextBytes = 256 * 1024;

// Makes `text` (UTF-8) a JavaScript string, hands it to `send` and lets it
// go again. The string lives in the heap of the context it is made in, and
// the engine copies it there once more while sending it. The page's
// messages come in the engine's one shared context, which it keeps while
// the page goes on calling and whose garbage it collects only now and then:
// a book's answer (its pictures run to tens of megabytes) made there would
// stay in memory long after the page has it, two copies for every opening.
// So an answer of kAnswerOwnContextBytes or more is made in a context of its
// own, which goes with everything in it as soon as `send` returns; a smaller
// one is made in `message_context`, where its garbage stays small, and
// spares the millisecond a new context costs.
void send_answer_value(JSCContext* message_context, std::string_view text, const std::function<void(JSCValue*)>& send);

}  // namespace velloquine
