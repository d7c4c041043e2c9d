// The events service: the listeners the page registers and the events it
// emits to them.

#include <string>

#include "shell_services.h"

namespace velloquine {
namespace {

// listen and unlisten: {event, id}, the id the page's bridge gave its
// handler.
void change_listener(Shell& shell, const ServiceArgs& args, ShellReply& reply, bool listening) {
  const auto event = args["event"].text();
  if (!event) return refuse(reply, event.error());
  const auto id = args["id"].integer();
  if (!id) return refuse(reply, id.error());
  if (listening) shell.listeners[*event].insert(*id);
  else shell.listeners[*event].erase(*id);
  ok(reply);
}

// emit and emit_to: {event, payload}, the payload any value (none: null).
void emit(Shell& shell, const ServiceArgs& args, ShellReply& reply) {
  const auto event = args["event"].text();
  if (!event) return refuse(reply, event.error());
  const ServiceArg payload = args["payload"];
  emit_to_page(shell, *event, payload.absent() ? "null" : compact_json(*payload.value()));
  ok(reply);
}

}  // namespace

const std::map<std::string, Handler>& event_calls() {
  static const std::map<std::string, Handler> table = {
      {"event|listen", [](Shell& s, const ServiceArgs& a, ShellReply& r) { change_listener(s, a, r, true); }},
      {"event|unlisten", [](Shell& s, const ServiceArgs& a, ShellReply& r) { change_listener(s, a, r, false); }},
      {"event|emit", emit},
      {"event|emit_to", emit},
  };
  return table;
}

}  // namespace velloquine
