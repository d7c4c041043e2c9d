// The page's calls arrive here as JSON texts {"cmd": NAME, "args": VALUE}
// through a script message handler that can reply. Names beginning with
// "plugin:" are the shell's own services, checked against the permission
// list; every other name goes to the command dispatcher. Each call is
// answered once with {"ok": RESULT} or {"err": TEXT}.

#include <string>

#include "page_call.h"
#include "shell.h"

namespace velloquine {
namespace {

constexpr const char* kHandlerName = "velloquine";
constexpr std::string_view kServicePrefix = "plugin:";

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

// The string is made from the envelope's bytes and length: all-ASCII text
// (the usual large answer) becomes an 8-bit JavaScript string in a single
// copy, where jsc_value_new_string would measure a C string and convert it
// through UTF-16 at twice the size. JSC has copied the bytes when the call
// returns. (An ArrayBuffer or typed array does not survive the reply: the
// page receives a plain object.)
void send_reply(PendingReply pending, const CommandReply& answer) {
  const std::string text = answer_envelope(answer);
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(pending.context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(pending.reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  PendingReply pending{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))};
  char* raw = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  std::optional<PageCall> call = read_page_call(raw != nullptr ? std::string_view(raw) : std::string_view());
  g_free(raw);
  if (!call) {
    send_reply(pending, {false, "the call could not be read"});
    return TRUE;
  }
  const std::string& name = call->name;

  Shell& shell = the_shell();
  if (name.rfind(kServicePrefix, 0) == 0) {
    run_shell_service(shell, name.substr(kServicePrefix.size()), call->payload.json,
                      [pending](const CommandReply& answer) { send_reply(pending, answer); });
    return TRUE;
  }

  bool answered = false;
  CommandCall command{name, std::move(call->payload),
                      [&](const CommandReply& answer) {
                        answered = true;
                        send_reply(pending, answer);
                      },
                      shell.app.get()};
  if (!dispatch_command(std::move(command)) && !answered) send_reply(pending, {false, command_not_found_text(name)});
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
