// The page's calls arrive here as JSON texts {"cmd": NAME, "args": VALUE}
// through a script message handler that can reply. Names beginning with
// "plugin:" are the shell's own services, checked against the permission
// list; every other name goes to the command dispatcher. Each call is
// answered once with {"ok": RESULT} or {"err": TEXT}.

#include <string>

#include "answer_value.h"
#include "page_call.h"
#include "page_call_guard.h"
#include "shell.h"

namespace velloquine {
namespace {

constexpr const char* kHandlerName = "velloquine";
constexpr std::string_view kServicePrefix = "plugin:";

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

void send_reply(PendingReply pending, const CommandReply& answer) {
  send_answer_value(pending.context, answer_envelope(answer),
                    [&](JSCValue* value) { webkit_script_message_reply_return_value(pending.reply, value); });
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

// Reads the call from its text, which is let go of as soon as it is read
// (a save carries the whole book), and answers it.
void answer_page_call(char*& raw, const Responder& answer) {
  std::optional<PageCall> call = read_page_call(raw != nullptr ? std::string_view(raw) : std::string_view());
  g_free(raw);
  raw = nullptr;
  if (!call) return answer({false, "the call could not be read"});
  const std::string& name = call->name;

  Shell& shell = the_shell();
  if (name.rfind(kServicePrefix, 0) == 0) {
    return run_shell_service(shell, name.substr(kServicePrefix.size()), call->payload.json, answer);
  }

  bool answered = false;
  CommandCall command{name, std::move(call->payload),
                      [&](const CommandReply& reply) {
                        answered = true;
                        answer(reply);
                      },
                      shell.app.get()};
  if (!dispatch_command(std::move(command)) && !answered) answer({false, command_not_found_text(name)});
}

// Every call is answered once; whatever a service or a command throws ends
// here as the call's error text (page_call_guard.h).
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  const PendingReply pending{webkit_script_message_reply_ref(reply),
                             JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))};
  const Responder answer = answer_once([pending](const CommandReply& given) { send_reply(pending, given); });
  char* raw = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  answer_guarded(answer, [&] { answer_page_call(raw, answer); });
  g_free(raw);
  return TRUE;
}

}  // namespace

void install_page_bridge(Shell&, WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(on_message), nullptr);
  install_file_drops(content);
}

}  // namespace velloquine
