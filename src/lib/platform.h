#pragma once
// What the commands need of the desktop: the user's folders and the opener.
// The window build implements it with GTK; tests and velloquine-invoke use a
// headless one.

#include <optional>
#include <string>

#include "book_fingerprint.h"
#include "outcome.h"

namespace velloquine {

class Platform {
 public:
  virtual ~Platform() = default;
  // The user's documents folder, or none when it cannot be resolved.
  virtual std::optional<std::string> documents_dir() const = 0;
  // This program's per-user application-data folder, or why it cannot be
  // named.
  virtual Outcome<std::string> app_data_dir() const = 0;
  // Opens a file or URL with its default handler and returns at once.
  virtual Status open_with_default_handler(const std::string& target) = 0;
  // The binder-style check items of the menu bar, by item id.
  virtual Status set_menu_item_enabled(const std::string& item_id, bool enabled) = 0;
  virtual Status set_menu_item_checked(const std::string& item_id, bool checked) = 0;
};

// The running application as the commands see it.
struct AppHandle {
  Platform& platform;
  // Each book as this process last read or wrote it: a save refuses to
  // overwrite what another process stored since.
  KnownBooks known_books{};
};

}  // namespace velloquine
