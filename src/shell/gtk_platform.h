#pragma once
// The commands' view of the desktop, on GTK: XDG folders, the default
// handlers for files and URLs, and the menu bar's style items.

#include <map>
#include <string>

#include "platform.h"

// GTK's own name for the type, declared ahead as its header does.
typedef struct _GtkCheckMenuItem GtkCheckMenuItem;  // NOLINT(bugprone-reserved-identifier)

namespace velloquine {

class GtkPlatform : public Platform {
 public:
  explicit GtkPlatform(const std::map<std::string, GtkCheckMenuItem*>& style_items) : style_items_(style_items) {}

  std::optional<std::string> documents_dir() const override;
  Outcome<std::string> app_data_dir() const override;
  Status open_with_default_handler(const std::string& target) override;
  Status set_menu_item_enabled(const std::string& item_id, bool enabled) override;
  Status set_menu_item_checked(const std::string& item_id, bool checked) override;

 private:
  const std::map<std::string, GtkCheckMenuItem*>& style_items_;
};

// Set on a menu item while its check state is changed from code: GTK then
// activates the item as a click would, which is no choice of the writer's.
inline constexpr char kQuietActivationKey[] = "velloquine-quiet";

// Checks or unchecks a check item from code, which sends no menu event.
void set_checked_quietly(GtkCheckMenuItem* item, bool checked);

// Opens a URL (or a file path) with the system's default handler; the
// failure is GLib's message.
Status open_uri_with_default_handler(const std::string& target);

// Shows a file selected in the file manager, or opens its folder.
Status reveal_in_file_manager(const std::string& path);

}  // namespace velloquine
