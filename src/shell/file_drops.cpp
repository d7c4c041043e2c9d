// Files dragged onto the window from a file manager. This web engine never
// gives the page the files of a drag: a file manager's drag (a list of
// file:// links) reaches the page's drag events as a link, with no files
// and no readable data. So the shell watches the web view's drags itself.
// When one from another program comes over the view, the page's start-up
// script is told how many local files it carries (before the engine tells
// the page of the drag), so that it can show the page a drag of files; when
// it is dropped, those files become the dropped ones, and the script, which
// holds the page's drop back, takes the pictures among them once through a
// message handler of its own and hands them to the page's drop.
//
// The page can read no file through this but those the writer dropped,
// once: not files named by a drag the page started itself, not files of a
// drag that was not dropped, and of the dropped ones only pictures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "answer_value.h"
#include "json_text.h"
#include "shell.h"

namespace velloquine {
namespace {

constexpr const char* kHandlerName = "velloquineDrops";

// A picture larger than this is handed over without its bytes, and the page
// reports it as a picture it could not open, rather than the shell reading
// it whole into memory twice over.
constexpr std::uintmax_t kLargestPicture = 256u << 20;

// The drag over the view now (held until the next one comes) and the local
// files it offers; the files of the last drop, until the page takes them.
GdkDragContext* current_drag = nullptr;
std::vector<std::string> offered_files;
std::vector<std::string> dropped_files;

bool on_our_view(const GValue* params) {
  const Shell& shell = the_shell();
  return shell.view != nullptr && g_value_get_object(&params[0]) == static_cast<gpointer>(shell.view);
}

GdkDragContext* drag_of(const GValue* params) { return GDK_DRAG_CONTEXT(g_value_get_object(&params[1])); }

// A drag the page started (a card being reordered) comes from the view itself.
bool from_this_program(GdkDragContext* drag) { return gtk_drag_get_source_widget(drag) != nullptr; }

void tell_page(std::size_t files) {
  const Shell& shell = the_shell();
  const std::string script =
      "window.__VELLOQUINE_FILE_DRAG__ && window.__VELLOQUINE_FILE_DRAG__(" + std::to_string(files) + ")";
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// The paths of the local files among a drag's links; links to other hosts
// and other schemes are no files of this machine.
std::vector<std::string> local_files(gchar** uris) {
  std::vector<std::string> files;
  for (std::size_t i = 0; uris != nullptr && uris[i] != nullptr; ++i) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uris[i], &host, nullptr);
    const bool local = path != nullptr && (host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0);
    if (local) files.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return files;
}

// A new drag over the view: what an earlier one offered or dropped is done.
gboolean on_drag_motion(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  if (!on_our_view(params)) return TRUE;
  GdkDragContext* drag = drag_of(params);
  if (drag == current_drag) return TRUE;
  if (current_drag != nullptr) g_object_unref(current_drag);
  current_drag = GDK_DRAG_CONTEXT(g_object_ref(drag));
  offered_files.clear();
  dropped_files.clear();
  tell_page(0);
  return TRUE;
}

// The engine asks for a new drag's data as it comes over the view; its
// list of links names the files.
gboolean on_drag_data(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  if (!on_our_view(params) || drag_of(params) != current_drag || from_this_program(current_drag)) return TRUE;
  auto* data = static_cast<GtkSelectionData*>(g_value_get_boxed(&params[4]));
  if (data == nullptr || gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list")) {
    return TRUE;
  }
  gchar** uris = gtk_selection_data_get_uris(data);
  offered_files = local_files(uris);
  g_strfreev(uris);
  tell_page(offered_files.size());
  return TRUE;
}

gboolean on_drag_drop(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  if (on_our_view(params) && drag_of(params) == current_drag) dropped_files = offered_files;
  return TRUE;
}

// A picture's MIME type, from its name as the engine types a file the
// writer picks; empty for anything that is not a picture.
std::string picture_type(const std::string& path) {
  gchar* name = g_path_get_basename(path.c_str());
  gchar* content = g_content_type_guess(name, nullptr, 0, nullptr);
  gchar* mime = content != nullptr ? g_content_type_get_mime_type(content) : nullptr;
  std::string type = mime != nullptr ? mime : "";
  g_free(mime);
  g_free(content);
  g_free(name);
  return type.rfind("image/", 0) == 0 ? type : "";
}

// A dropped picture's bytes in Base64, put after `out`; nothing when it
// cannot be read (the page then has a picture it cannot open, and says so).
void append_picture_bytes(std::string& out, const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kLargestPicture) return;
  gchar* bytes = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &length, nullptr)) return;
  gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(bytes), length);
  out += base64;
  g_free(base64);
  g_free(bytes);
}

// The dropped pictures, once, in the order of the drag, as the JSON text
// [{"name", "type", "data"}], the data in Base64 (written out here, not
// through a JSON value, as it may run to many megabytes).
std::string take_dropped_pictures() {
  std::string out = "[";
  for (const std::string& path : dropped_files) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    const std::string type = picture_type(path);
    if (type.empty()) continue;
    gchar* name = g_filename_display_basename(path.c_str());
    if (out.size() > 1) out += ',';
    out += "{\"name\":";
    append_json_string(out, name);
    out += ",\"type\":";
    append_json_string(out, type);
    out += ",\"data\":\"";
    append_picture_bytes(out, path);
    out += "\"}";
    g_free(name);
  }
  dropped_files.clear();
  return out + "]";
}

// The pictures may run to many megabytes: answered as the page's calls are
// (answer_value.h), so that they do not stay in the engine's shared heap.
gboolean on_take(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  send_answer_value(jsc_value_get_context(message), take_dropped_pictures(),
                    [reply](JSCValue* value) { webkit_script_message_reply_return_value(reply, value); });
  return TRUE;
}

void hook(const char* signal, GSignalEmissionHook run) {
  g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, run, nullptr, nullptr);
}

}  // namespace

void install_file_drops(WebKitUserContentManager* content) {
  // The hooks run before the web view's own handlers, so that the page
  // hears of a drag's files before the engine tells it of the drag, and the
  // drop is known before the engine hands it to the page.
  static const bool hooked = [] {
    hook("drag-motion", on_drag_motion);
    hook("drag-data-received", on_drag_data);
    hook("drag-drop", on_drag_drop);
    return true;
  }();
  (void)hooked;
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(on_take), nullptr);
}

}  // namespace velloquine
