// The native menu bar, built from the menu model. Shortcut texts are shown
// but not bound: the page answers those keys itself.

#include <string>

#include "app_info.h"
#include "gtk_platform.h"
#include "json_text.h"
#include "menu_model.h"
#include "shell.h"

namespace velloquine {
namespace {

// Room between an item's label and its shortcut text, in pixels.
constexpr int kShortcutGap = 24;

// "&File" → "_File" for GTK's mnemonics.
std::string mnemonic_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '_') out += "__";
    else out.push_back(c == '&' ? '_' : c);
  }
  return out;
}

// A label, and the shortcut text after the tab at the item's right edge,
// written as it stands and dimmed as a shortcut is shown.
GtkWidget* labelled_item(GtkWidget* item, std::string_view text) {
  const std::size_t tab = text.find('\t');
  GtkWidget* label = gtk_label_new(std::string(text.substr(0, tab)).c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  if (tab == std::string_view::npos) {
    gtk_container_add(GTK_CONTAINER(item), label);
    return item;
  }
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_hexpand(label, TRUE);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  GtkWidget* shortcut = gtk_label_new(std::string(text.substr(tab + 1)).c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), GTK_STYLE_CLASS_DIM_LABEL);
  gtk_widget_set_margin_start(shortcut, kShortcutGap);
  gtk_box_pack_end(GTK_BOX(row), shortcut, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(item), row);
  return item;
}

void on_item_activated(GtkMenuItem* item, gpointer) {
  if (g_object_get_data(G_OBJECT(item), kQuietActivationKey) != nullptr) return;
  // GTK has just flipped the check of the style item chosen, which would
  // uncheck the current style's item when it is chosen again. The checks
  // follow the page's style alone: this one goes back as it was, and the
  // page checks the new style's item through set_notebook_menu.
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    GtkCheckMenuItem* check = GTK_CHECK_MENU_ITEM(item);
    set_checked_quietly(check, !gtk_check_menu_item_get_active(check));
  }
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "velloquine-id"));
  if (id != nullptr) handle_menu_event(the_shell(), id);
}

void show_about(GtkMenuItem*, gpointer) {
  Shell& shell = the_shell();
  GtkWidget* about = gtk_about_dialog_new();
  gtk_about_dialog_set_program_name(GTK_ABOUT_DIALOG(about), kProductName);
  gtk_about_dialog_set_version(GTK_ABOUT_DIALOG(about), kAppVersion);
  gtk_about_dialog_set_copyright(GTK_ABOUT_DIALOG(about), kOwnerNotice);
  // The box shows the program's icon, as the window carries it.
  if (GdkPixbuf* icon = program_icon("/128x128.png")) {
    gtk_about_dialog_set_logo(GTK_ABOUT_DIALOG(about), icon);
    g_object_unref(icon);
  }
  if (shell.window != nullptr) gtk_window_set_transient_for(GTK_WINDOW(about), GTK_WINDOW(shell.window));
  shell.about_box = about;
  gtk_dialog_run(GTK_DIALOG(about));
  shell.about_box = nullptr;
  gtk_widget_destroy(about);
}

}  // namespace

GtkWidget* build_menu_bar(Shell& shell) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Submenu& submenu : menu_bar_model()) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(mnemonic_text(submenu.text).c_str());
    GtkWidget* menu = gtk_menu_new();
    for (const MenuEntry& entry : submenu.entries) {
      GtkWidget* item = nullptr;
      switch (entry.kind) {
        case MenuEntryKind::kSeparator:
          item = gtk_separator_menu_item_new();
          break;
        case MenuEntryKind::kItem:
          item = labelled_item(gtk_menu_item_new(), entry.text);
          break;
        case MenuEntryKind::kStyleItem: {
          item = labelled_item(gtk_check_menu_item_new(), entry.text);
          bool checked = false;
          for (const StyleRow& row : kStyleTable)
            if (row.item_id == entry.id) checked = row.checked_when_built;
          gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
          gtk_widget_set_sensitive(item, FALSE);
          shell.style_items[std::string(entry.id)] = GTK_CHECK_MENU_ITEM(item);
          break;
        }
        case MenuEntryKind::kAbout:
          item = labelled_item(gtk_menu_item_new(), entry.text);
          g_signal_connect(item, "activate", G_CALLBACK(show_about), nullptr);
          shell.about_item = item;
          break;
      }
      if (!entry.id.empty()) {
        g_object_set_data_full(G_OBJECT(item), "velloquine-id", g_strndup(entry.id.data(), entry.id.size()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(on_item_activated), nullptr);
        shell.menu_items[std::string(entry.id)] = item;
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

void handle_menu_event(Shell& shell, const std::string& id) {
  if (id == kExitItemId) {
    request_window_close(shell);
    return;
  }
  emit_to_page(shell, std::string(kMenuEvent), json_string_text(id));
}

}  // namespace velloquine
