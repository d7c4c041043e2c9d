/*
 * Carries out the commands' wishes on the desktop: it finds the writer's folders, opens files and
 * URLs, shows a file in the file manager and sets the state of menu items. Opening goes through
 * one function that turns plain paths into file URIs first, and showing a file falls back on it.
 * GLib's errors become failures with a text, and the menu calls look their item up by id each
 * time.
 */
#include "gtk_platform.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "app_info.h"

namespace velloquine {
namespace {

// Tells a URL from a file path by what stands before the first colon. "mailto:a" has a scheme;
// "/home/a:b" has none, as its slash comes before the colon.
bool has_scheme(const std::string& target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    if (!(g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
  }
  return true;
}

// Takes over the error: its message is copied before it is freed, so the caller must not touch it
// again. Null gives the general text.
Status take_error(GError* error) {
  std::string text = error != nullptr ? error->message : "the system could not open it";
  if (error != nullptr) g_error_free(error);
  return fail(std::move(text));
}

}  // namespace

Status open_uri_with_default_handler(const std::string& target) {
  std::string uri = target;
  if (!has_scheme(target)) {
    GError* error = nullptr;
    // GLib turns only absolute paths into URIs, so a relative one fails here with its message.
    char* file_uri = g_filename_to_uri(target.c_str(), nullptr, &error);
    if (file_uri == nullptr) return take_error(error);
    uri = file_uri;
    g_free(file_uri);
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return take_error(error);
  return done();
}

Status reveal_in_file_manager(const std::string& path) {
  GError* error = nullptr;
  char* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) return take_error(error);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bool shown = false;
  if (bus != nullptr) {
    const char* uris[] = {uri, nullptr};
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    // Any reply counts as shown. Without a session bus, without such a service, or with no answer
    // within 3000 ms, the folder is opened instead.
    if (result != nullptr) {
      shown = true;
      g_variant_unref(result);
    }
    g_object_unref(bus);
  }
  g_free(uri);
  if (shown) return done();
  char* folder = g_path_get_dirname(path.c_str());
  // The folder is a plain path, made into a URI in there; the caller hears of a failure only if
  // this fallback fails too.
  Status opened = open_uri_with_default_handler(folder);
  g_free(folder);
  return opened;
}

std::optional<std::string> GtkPlatform::documents_dir() const {
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) return std::string(documents);
  const char* home = g_get_home_dir();
  if (home == nullptr || *home == '\0') return std::nullopt;
  // Used when no documents folder is configured; whether this one exists is not checked.
  return std::string(home) + "/Documents";
}

Outcome<std::string> GtkPlatform::app_data_dir() const {
  const char* data = g_get_user_data_dir();
  if (data == nullptr || *data == '\0') return fail("unknown path");
  return std::string(data) + "/" + kAppIdentifier;
}

Status GtkPlatform::open_with_default_handler(const std::string& target) {
  return open_uri_with_default_handler(target);
}

Status GtkPlatform::set_menu_item_enabled(const std::string& item_id, bool enabled) {
  const auto item = style_items_.find(item_id);
  if (item == style_items_.end()) return fail("no menu item " + item_id);
  gtk_widget_set_sensitive(GTK_WIDGET(item->second), enabled);
  return done();
}

Status GtkPlatform::set_menu_item_checked(const std::string& item_id, bool checked) {
  const auto item = style_items_.find(item_id);
  if (item == style_items_.end()) return fail("no menu item " + item_id);
  set_checked_quietly(item->second, checked);
  return done();
}

void set_checked_quietly(GtkCheckMenuItem* item, bool checked) {
  // The mark must be there before the state changes, since GTK activates the item within that
  // call, and be gone afterwards, or the writer's next click would look like a change from code.
  g_object_set_data(G_OBJECT(item), kQuietActivationKey, GINT_TO_POINTER(1));
  gtk_check_menu_item_set_active(item, checked);
  g_object_set_data(G_OBJECT(item), kQuietActivationKey, nullptr);
}

}  // namespace velloquine
