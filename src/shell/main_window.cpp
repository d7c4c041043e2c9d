// The window "main": a GTK window holding the menu bar and the web view,
// which shows the page from the compiled-in assets under a fixed origin.

#include <algorithm>
#include <string>
#include <vector>

#include "app_info.h"
#include "embedded_files.h"
#include "gtk_platform.h"
#include "json_text.h"
#include "page_bridge_js.h"
#include "shell.h"
#include "spelling.h"

namespace velloquine {
namespace {

// The main window's page at its opening size and its smallest.
constexpr PageSize kOpeningPageSize{kMainWindowWidth, kMainWindowHeight};
constexpr PageSize kMinPageSize{kMainWindowMinWidth, kMainWindowMinHeight};

constexpr const char* kScheme = "velloquine";
constexpr const char* kOrigin = "velloquine://localhost";

void answer_asset_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  if (the_shell().on_asset_request != nullptr) the_shell().on_asset_request(path.c_str());
  const auto content = embedded_file_content(kPageAssets, path.empty() ? "/" : path);
  if (!content) {
    static const char kNotFound[] = "Not found";
    GInputStream* stream = g_memory_input_stream_new_from_data(kNotFound, sizeof kNotFound - 1, nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kNotFound - 1);
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    return;
  }
  GBytes* bytes = g_bytes_new(content->data(), content->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(content->size()));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type_for(path)).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kOrigin);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The page stays on its own origin: other navigations are refused, and new
// windows are never opened (links go to the opener instead). The page is
// loaded once: a reload, going back or forward, or any other load of it
// would throw away what it has not saved yet, so only the shell's own loads
// go through (the first one, and the one that brings the page back after
// its web process has gone).
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri != nullptr ? uri : "";
    if (target == "about:blank") return FALSE;
    Shell& shell = the_shell();
    const bool own_load = shell.page_load_allowed && target.rfind(std::string(kOrigin) + "/", 0) == 0;
    shell.page_load_allowed = false;
    if (!own_load) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

void load_page(Shell& shell) {
  const std::string page = std::string(kOrigin) + "/" + kMainWindowPage;
  shell.page_load_allowed = true;
  webkit_web_view_load_uri(shell.view, page.c_str());
}

// Closing after typing. The web view keeps the key presses it was given in
// a queue of its own and hands the page one at a time, each once the page
// has taken the one before; an event sent to the page by script overtakes
// them all, and a page that destroys the window on it would drop the keys
// still queued. So a close request first hands the web view a marker key,
// which queues up behind the real ones. The page's start-up script keeps it
// from the page's own listeners and nothing else acts on it, so the web view
// gives it back to the window as a key the page left unhandled, which it
// does only once the page has taken every key before it. Then the page is
// told of the close.
//
// The marker is a key no keyboard sends: no symbol, hardware key 0, with
// Ctrl, Shift, Alt and Meta held.
constexpr guint kCloseMarkerKey = GDK_KEY_VoidSymbol;
constexpr auto kCloseMarkerState =
    static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_META_MASK);

// Should the marker not come back (a web view that kept it), the page is
// told anyway once it has taken no key for a whole interval: while keys
// still reach it, it is working through the queue and the marker is behind.
constexpr guint kCloseCheckIntervalMs = 1000;

bool is_close_marker(const GdkEventKey* key) {
  return key->keyval == kCloseMarkerKey && key->hardware_keycode == 0 &&
         (key->state & kCloseMarkerState) == kCloseMarkerState;
}

bool page_listens_for_close(const Shell& shell) {
  const auto listening = shell.listeners.find("close-requested");
  return listening != shell.listeners.end() && !listening->second.empty();
}

void stop_close_check(Shell& shell) {
  if (shell.closing.check != 0) g_source_remove(shell.closing.check);
  shell.closing.check = 0;
}

// The close request reaches the page, which saves and destroys the window.
void tell_page_of_close(Shell& shell) {
  shell.closing.marker_out = false;
  shell.closing.told = true;
  stop_close_check(shell);
  emit_to_page(shell, "close-requested", "null");
}

bool send_close_marker(Shell& shell) {
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(shell.view));
  if (target == nullptr) return false;
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(target));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = kCloseMarkerState;
  event->key.keyval = kCloseMarkerKey;
  event->key.length = 0;
  event->key.string = g_strdup("");
  event->key.hardware_keycode = 0;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(target))));
  gtk_widget_event(GTK_WIDGET(shell.view), event);
  gdk_event_free(event);
  return true;
}

void schedule_close_check(Shell& shell);

void on_keys_counted(GObject* view, GAsyncResult* result, gpointer) {
  Shell& shell = the_shell();
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  const bool counted = value != nullptr && jsc_value_is_number(value);
  const long long keys = counted ? static_cast<long long>(jsc_value_to_double(value)) : -1;
  if (value != nullptr) g_object_unref(value);
  if (!shell.closing.marker_out || shell.view == nullptr) return;
  if (counted && keys != shell.closing.keys_seen) {
    shell.closing.keys_seen = keys;
    schedule_close_check(shell);
    return;
  }
  tell_page_of_close(shell);
}

gboolean check_close_progress(gpointer) {
  Shell& shell = the_shell();
  shell.closing.check = 0;
  if (!shell.closing.marker_out || shell.view == nullptr) return G_SOURCE_REMOVE;
  static const char kCount[] = "window.__VELLOQUINE_KEYS_SEEN__ ? window.__VELLOQUINE_KEYS_SEEN__() : null";
  webkit_web_view_evaluate_javascript(shell.view, kCount, sizeof kCount - 1, nullptr, nullptr, nullptr, on_keys_counted,
                                      nullptr);
  return G_SOURCE_REMOVE;
}

void schedule_close_check(Shell& shell) {
  stop_close_check(shell);
  shell.closing.check = g_timeout_add(kCloseCheckIntervalMs, check_close_progress, nullptr);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer) {
  Shell& shell = the_shell();
  if (!page_listens_for_close(shell)) return FALSE;
  if (shell.closing.marker_out) return TRUE;  // the page hears of the first request
  if (!send_close_marker(shell)) {
    tell_page_of_close(shell);
    return TRUE;
  }
  shell.closing.marker_out = true;
  shell.closing.keys_seen = -1;
  schedule_close_check(shell);
  return TRUE;  // the page destroys the window once it has saved
}

// The marker on its way back from the web view; no other key is taken here.
gboolean on_key_press(GtkWidget*, GdkEventKey* key, gpointer) {
  if (!is_close_marker(key)) return FALSE;
  Shell& shell = the_shell();
  if (shell.closing.marker_out) tell_page_of_close(shell);
  return TRUE;
}

// The window out of the focus card's shape: no longer kept on top, at its
// opening size and minimum, in the middle of its monitor's work area.
void restore_main_window(Shell& shell) {
  shell.always_on_top = false;
  gtk_window_set_keep_above(GTK_WINDOW(shell.window), FALSE);
  const PageSize size = resize_to_opening_size(shell, kOpeningPageSize, kMinPageSize);
  GdkWindow* window = gtk_widget_get_window(shell.window);
  GdkMonitor* monitor =
      window != nullptr ? gdk_display_get_monitor_at_window(gdk_display_get_default(), window) : nullptr;
  if (monitor == nullptr) return;
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  gtk_window_move(GTK_WINDOW(shell.window), work.x + std::max(0, (work.width - size.width) / 2),
                  work.y + std::max(0, (work.height - size.height) / 2));
}

gboolean load_page_again(gpointer) {
  Shell& shell = the_shell();
  if (shell.view != nullptr) load_page(shell);
  return G_SOURCE_REMOVE;
}

// How a page's web process went, in words.
const char* how_web_process_went(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "went over its memory limit";
    default:
      return "was ended";
  }
}

// A page whose web process has gone (a crash, the system's memory killer)
// listens no more and would go on showing its last frame, taking no keys.
// A close request, also one waiting for its marker or one the page has been
// told of (on a busy machine the shell can hear that the process has gone
// seconds after it told the page), then closes the window at once.
// Otherwise the page is brought back in a new web process: it opens the
// book that was open again and tells the writer (the page keeps what it
// needs for that in its session storage, which outlives its web process).
// A window shaped into the focus card is made the main window again first,
// since the new page starts outside the card.
void on_web_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  // Said on the error output, for whoever looks into the page's coming back.
  g_printerr("The page's web process %s.\n", how_web_process_went(reason));
  Shell& shell = the_shell();
  shell.listeners.clear();
  if (shell.window == nullptr) return;
  if (shell.closing.marker_out || shell.closing.told) {
    shell.closing.marker_out = false;
    stop_close_check(shell);
    gtk_widget_destroy(shell.window);
    return;
  }
  if (shell.always_on_top) restore_main_window(shell);
  g_idle_add(load_page_again, nullptr);
}

void on_destroy(GtkWidget*, gpointer) {
  Shell& shell = the_shell();
  stop_close_check(shell);
  shell.closing.marker_out = false;
  shell.window = nullptr;
  shell.view = nullptr;
  gtk_main_quit();
}

void set_spelling_languages(WebKitWebContext* context, const std::vector<std::string>& languages) {
  std::vector<const char*> list;
  list.reserve(languages.size() + 1);
  for (const std::string& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

// Spelling is checked in every text field and in the notes, in the writer's
// languages. The web engine quietly leaves out a language without a
// dictionary on this machine; when none of them has one, American English
// is used (the set-up installs its dictionary).
void turn_on_spell_checking(WebKitWebContext* context) {
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  const std::vector<std::string> languages = spelling_languages(g_get_language_names());
  if (!languages.empty()) set_spelling_languages(context, languages);
  if (languages.empty() || webkit_web_context_get_spell_checking_languages(context) == nullptr) {
    set_spelling_languages(context, {"en_US"});
  }
}

WebKitWebContext* make_web_context(const std::string& data_folder) {
  const std::string storage = data_folder + "/webview";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", storage.c_str(), "base-cache-directory", (storage + "/cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, kScheme, answer_asset_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  return context;
}

void set_window_icon(GtkWindow* window) {
  GList* icons = nullptr;
  for (const char* name : {"/32x32.png", "/128x128.png", "/128x128@2x.png"}) {
    if (GdkPixbuf* pixbuf = program_icon(name)) icons = g_list_append(icons, pixbuf);
  }
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

// With accelerated compositing, WebKitGTK hands the page's frames to the
// GTK 3 view as pictures stored bottom row first (in shared memory, or
// mapped from the graphics device), and draws one by flipping the drawing
// upside down around the view's middle — the clip rectangle it then fills is
// flipped with it. A redraw of the whole view is its own mirror image and
// comes out right (every frame of the page asks for one), but a redraw of
// part of it (the area a menu, a dialog or another window uncovered, which
// the X server asks for without a compositing window manager) fills the
// mirrored area, outside what GTK lets it paint, and leaves the uncovered
// area blank. So every redraw that touches the view takes in all of it.
void redraw_whole_view(GdkWindow*, cairo_region_t* region) {
  Shell& shell = the_shell();
  if (shell.window == nullptr || shell.view == nullptr || !gtk_widget_get_realized(GTK_WIDGET(shell.view))) return;
  cairo_rectangle_int_t view{};
  if (!gtk_widget_translate_coordinates(GTK_WIDGET(shell.view), shell.window, 0, 0, &view.x, &view.y)) return;
  view.width = gtk_widget_get_allocated_width(GTK_WIDGET(shell.view));
  view.height = gtk_widget_get_allocated_height(GTK_WIDGET(shell.view));
  if (shell.hooks.saw_damage != nullptr) shell.hooks.saw_damage(region);
  if (cairo_region_contains_rectangle(region, &view) == CAIRO_REGION_OVERLAP_PART) {
    cairo_region_union_rectangle(region, &view);
  }
}

// Without a graphics device, accelerated compositing would run on Mesa's
// software renderer, whose shaders take long to compile at every start
// (seconds with an empty shader cache): the view draws on the CPU instead.
void choose_how_to_draw(Shell& shell) {
  const DrawingMode mode = shell.options.drawing ? *shell.options.drawing : choose_drawing_mode(render_nodes());
  if (mode == DrawingMode::kCpu) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(shell.view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

void on_window_realized(GtkWidget* window, gpointer) {
  gdk_window_set_invalidate_handler(gtk_widget_get_window(window), redraw_whole_view);
}

}  // namespace

void install_page_bridge(Shell& shell, WebKitUserContentManager* content);

GdkPixbuf* program_icon(const char* name) {
  const auto png = embedded_file_content(kWindowIcons, name);
  if (!png) return nullptr;
  GInputStream* stream = g_memory_input_stream_new_from_data(png->data(), static_cast<gssize>(png->size()), nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  return pixbuf;
}

Status create_main_window(Shell& shell) {
  auto data_folder = shell.platform->app_data_dir();
  if (!data_folder) return data_folder.failure();
  shell.context = make_web_context(*data_folder);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(kPageBridgeJs, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  install_page_bridge(shell, content);

  shell.view = shell.hooks.make_view != nullptr
                   ? shell.hooks.make_view(shell.context, content)
                   : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.context,
                                                  "user-content-manager", content, nullptr));
  g_object_unref(content);
  if (shell.view == nullptr) return fail("the web view could not be made");
  choose_how_to_draw(shell);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  trim_context_menus(shell.view);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_gone), nullptr);
  if (shell.on_view_created != nullptr) shell.on_view_created(shell.view);

  // The page starts loading before the window is built: starting the web
  // view's processes is the longest step of the start, and the window, its
  // menu bar and the spelling dictionaries are made meanwhile.
  load_page(shell);

  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(shell.window), kMainWindowTitle);
  gtk_widget_set_name(shell.window, kMainWindowLabel);
  set_window_icon(GTK_WINDOW(shell.window));

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  shell.menu_bar = build_menu_bar(shell);
  gtk_box_pack_start(GTK_BOX(column), shell.menu_bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(shell.view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(shell.window), column);

  // The inner size is the page's: the menu bar comes on top of it.
  gtk_widget_show_all(column);
  int minimum = 0;
  gtk_widget_get_preferred_height(shell.menu_bar, &minimum, &shell.menu_bar_height);
  size_main_window(shell, kOpeningPageSize, kMinPageSize);

  g_signal_connect(shell.window, "realize", G_CALLBACK(on_window_realized), nullptr);
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(on_delete), nullptr);
  g_signal_connect(shell.window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
  g_signal_connect(shell.window, "destroy", G_CALLBACK(on_destroy), nullptr);

  gtk_widget_show_all(shell.window);
  gtk_window_present(GTK_WINDOW(shell.window));
  turn_on_spell_checking(shell.context);
  return done();
}

void request_window_close(Shell& shell) {
  if (shell.window == nullptr || gtk_widget_get_window(shell.window) == nullptr) return;
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(shell.window)));
  event->any.send_event = TRUE;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void emit_to_page(Shell& shell, const std::string& event, const std::string& payload_json) {
  if (shell.view == nullptr) return;
  std::string script = "window.__VELLOQUINE_DELIVER__ && window.__VELLOQUINE_DELIVER__(";
  script += json_string_text(event);
  script += ", " + payload_json + ")";
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace velloquine
