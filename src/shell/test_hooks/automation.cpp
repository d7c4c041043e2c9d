/*
 * Makes the web view that WebDriver drives: the context first allows automation, and each session
 * that then starts is given the program's name and version and a handler that hands it the shell's
 * existing view.
 */
#include "automation.h"

#include "app_info.h"
#include "shell.h"

namespace velloquine {
namespace {

// WebDriver's session asks for a window to drive: the program's own.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer) { return the_shell().view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kProductName);
  webkit_application_info_set_version(info, 0, 6, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), nullptr);
}

}  // namespace

WebKitWebView* make_driven_view(WebKitWebContext* context, WebKitUserContentManager* content) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  // Injected at document start, the flag is set before the page's own scripts run, and in the top
  // frame only.
  WebKitUserScript* flag =
      webkit_user_script_new("window.__VELLOQUINE_E2E__ = true", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, flag);
  webkit_user_script_unref(flag);
  // These three properties can be set only during construction, hence g_object_new with all of
  // them at once.
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                      "is-controlled-by-automation", TRUE, nullptr));
}

}  // namespace velloquine
