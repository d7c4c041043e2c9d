#pragma once
// The menu bar as data: the shell builds its native menus from it, and the
// binder-style items are kept in step with the page through
// set_notebook_menu.

#include <array>
#include <string_view>
#include <vector>

namespace velloquine {

struct StyleRow {
  std::string_view style;  // the binder style id
  std::string_view label;
  std::string_view item_id;  // "look-" + style
  bool checked_when_built;
};

inline constexpr std::array<StyleRow, 4> kStyleTable = {{
    {"notebook", "Black", "look-notebook", true},
    {"oxblood", "Oxblood", "look-oxblood", false},
    {"claret", "Claret", "look-claret", false},
    {"forest", "Forest", "look-forest", false},
}};

enum class MenuEntryKind { kItem, kSeparator, kStyleItem, kAbout };

struct MenuEntry {
  MenuEntryKind kind;
  std::string_view id;
  // "&" marks the mnemonic; a tab separates the label from the shortcut text.
  std::string_view text;
};

struct Submenu {
  std::string_view text;
  std::vector<MenuEntry> entries;
};

// File, Notebook and Help, with every entry in order.
std::vector<Submenu> menu_bar_model();

inline constexpr std::string_view kExitItemId = "exit";
inline constexpr std::string_view kMenuEvent = "menu";

}  // namespace velloquine
