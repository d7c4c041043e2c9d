/*
 * Builds the menu bar as data and keeps the style items in step with the current notebook style.
 * Both functions walk kStyleTable, so a row added there reaches the menu and the updates together.
 */
#include "menu_model.h"

#include "command_bodies.h"

namespace velloquine {

std::vector<Submenu> menu_bar_model() {
  using K = MenuEntryKind;
  Submenu notebook{"&Notebook", {}};
  // The entries hold views into the table's string literals, so they stay valid after this
  // function returns.
  for (const StyleRow& row : kStyleTable) notebook.entries.push_back({K::kStyleItem, row.item_id, row.label});
  return {
      {"&File",
       {
           {K::kItem, "new-notebook", "New Notebook\u2026\tCtrl+N"},
           {K::kItem, "open-notebook", "Open\u2026\tCtrl+O"},
           {K::kItem, "your-notebooks", "Your Notebooks\tCtrl+Shift+O"},
           {K::kSeparator, "", ""},
           {K::kItem, "save", "Save\tCtrl+S"},
           {K::kItem, "show-in-finder", "Show in File Explorer"},
           {K::kSeparator, "", ""},
           {K::kItem, "show-your-work", "Show Your Work\u2026"},
           {K::kSeparator, "", ""},
           {K::kItem, "exit", "Exit"},
       }},
      std::move(notebook),
      {"&Help",
       {
           {K::kItem, "send-feedback", "Send Feedback\u2026"},
           {K::kSeparator, "", ""},
           {K::kAbout, "", "About VELLOQUINE"},
       }},
  };
}

// No style disables and unchecks every item. "claret" enables all four and checks only
// look-claret; a style not in the table enables all and checks none.
CommandResult set_notebook_menu_command(AppHandle& app, const std::optional<std::string>& style) {
  for (const StyleRow& row : kStyleTable) {
    const std::string id(row.item_id);
    // The first failure ends the loop, and the rows before it keep their new state.
    if (auto s = app.platform.set_menu_item_enabled(id, style.has_value()); !s) return s.failure();
    if (auto s = app.platform.set_menu_item_checked(id, style.has_value() && *style == row.style); !s) {
      return s.failure();
    }
  }
  // The result must be JSON text, so a command with nothing to report answers null.
  return std::string("null");
}

}  // namespace velloquine
