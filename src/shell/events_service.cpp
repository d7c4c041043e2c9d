// The events service: the listeners the page registers and the events it
// emits to them.

#include <string>

#include "shell_services.h"

namespace velloquine {

const std::map<std::string, Handler>& event_calls() {
  static const std::map<std::string, Handler> table = {
      {"event|listen",
       [](Shell& s, const json& a, ShellReply& r) {
         s.listeners[text_arg(a, "event")].insert(a.value("id", 0LL));
         ok(r);
       }},
      {"event|unlisten",
       [](Shell& s, const json& a, ShellReply& r) {
         s.listeners[text_arg(a, "event")].erase(a.value("id", 0LL));
         ok(r);
       }},
      {"event|emit",
       [](Shell& s, const json& a, ShellReply& r) {
         emit_to_page(s, text_arg(a, "event"), compact_json(a.value("payload", json(nullptr))));
         ok(r);
       }},
      {"event|emit_to",
       [](Shell& s, const json& a, ShellReply& r) {
         emit_to_page(s, text_arg(a, "event"), compact_json(a.value("payload", json(nullptr))));
         ok(r);
       }},
  };
  return table;
}

}  // namespace velloquine
