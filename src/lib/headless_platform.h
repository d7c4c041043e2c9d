#pragma once
// The desktop without a desktop: folders from the environment as the window
// build finds them, and an opener that only takes note of what it was asked
// to open. Serves the tests and velloquine-invoke.

#include <map>
#include <optional>
#include <string>

#include "platform.h"

namespace velloquine {

// The user's documents folder as the XDG user-dirs file names it, else
// $HOME/Documents; none without a home folder.
std::optional<std::string> xdg_documents_dir();
// $XDG_DATA_HOME (default ~/.local/share) joined with the identifier;
// "unknown path" without either.
Outcome<std::string> xdg_app_data_dir();

class HeadlessPlatform : public Platform {
 public:
  // `opened_log`: a file that gets one line per target asked to be opened;
  // `opener_failure`: when set, every open fails with this text.
  HeadlessPlatform(std::string opened_log = {}, std::optional<std::string> opener_failure = std::nullopt);

  std::optional<std::string> documents_dir() const override;
  Outcome<std::string> app_data_dir() const override;
  Status open_with_default_handler(const std::string& target) override;
  Status set_menu_item_enabled(const std::string& item_id, bool enabled) override;
  Status set_menu_item_checked(const std::string& item_id, bool checked) override;

  // The style items as {"look-…": {"enabled": …, "checked": …}}, in menu order.
  std::string menu_state() const;

 private:
  std::string opened_log_;
  std::optional<std::string> opener_failure_;
  struct ItemState {
    bool enabled = false;
    bool checked = false;
  };
  std::map<std::string, ItemState> items_;
};

}  // namespace velloquine
