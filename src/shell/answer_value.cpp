#include "answer_value.h"

namespace velloquine {

// The string is made from the text's bytes and length: all-ASCII text (the
// usual large answer) becomes an 8-bit JavaScript string in a single copy,
// where jsc_value_new_string would measure a C string and convert it
// through UTF-16 at twice the size. JSC has copied the bytes when the call
// returns. (An ArrayBuffer or typed array does not survive the reply: the
// page receives a plain object.)
void send_answer_value(JSCContext* message_context, std::string_view text, const std::function<void(JSCValue*)>& send) {
  JSCContext* own = text.size() >= kAnswerOwnContextBytes ? jsc_context_new() : nullptr;
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(own != nullptr ? own : message_context, bytes);
  g_bytes_unref(bytes);
  send(value);
  g_object_unref(value);
  if (own != nullptr) g_object_unref(own);
}

}  // namespace velloquine
