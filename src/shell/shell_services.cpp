// The shell's own services that the page may call: every call is checked
// against the compiled-in permission list first, then handed to its
// service (window_service.cpp, events_service.cpp, app_facts.cpp,
// file_dialogs.cpp, opener.cpp). The end-to-end build's hooks answer their
// own calls first.

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "shell_services.h"

namespace velloquine {

void ok(ShellReply& reply, const json& value) { reply({true, compact_json(value)}); }
void refuse(ShellReply& reply, std::string text) { reply({false, std::move(text)}); }

json size_json(int width, int height) { return {{"width", width}, {"height", height}}; }

namespace {

// Every service's calls in one table.
const std::map<std::string, Handler>& services() {
  static const std::map<std::string, Handler> table = [] {
    std::map<std::string, Handler> all;
    for (const auto* calls : {&window_calls(), &event_calls(), &app_calls(), &dialog_calls(), &opener_calls()}) {
      all.insert(calls->begin(), calls->end());
    }
    return all;
  }();
  return table;
}

}  // namespace

void run_shell_service(Shell& shell, const std::string& name, const nlohmann::json& args, ShellReply reply) {
  const std::size_t bar = name.find('|');
  const std::string service = bar == std::string::npos ? name : name.substr(0, bar);
  const std::string call = bar == std::string::npos ? "" : name.substr(bar + 1);

  if (shell.hooks.answer_call != nullptr && shell.hooks.answer_call(shell, name, args, reply)) return;
  if (!shell_call_allowed(*shell.permissions, service, call)) return refuse(reply, not_allowed_text(service, call));
  if (shell.window == nullptr) return refuse(reply, "the window is gone");
  const auto handler = services().find(name);
  if (handler == services().end()) {
    return refuse(reply, service + "." + call + " is not available in this version of VELLOQUINE");
  }
  handler->second(shell, ServiceArgs(name, args), reply);
}

}  // namespace velloquine
