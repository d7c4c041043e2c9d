// The web view's own right-click menu, made a desktop window's: what a
// browser offers for going back, reloading, or opening and saving a
// picture or link elsewhere has no place here. Going back or reloading
// would throw the page away with whatever it has not saved yet, and the
// rest does nothing in this window. Text fields keep their editing items
// and the spelling suggestions.

#include "shell.h"

namespace velloquine {
namespace {

bool is_left_out(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return true;
    default:
      return false;
  }
}

// Takes out the items left out, then every separator that no longer
// stands between two items.
void trim_menu(WebKitContextMenu* menu) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* entry = items; entry != nullptr; entry = entry->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
    if (is_left_out(webkit_context_menu_item_get_stock_action(item))) webkit_context_menu_remove(menu, item);
  }
  g_list_free(items);

  items = g_list_copy(webkit_context_menu_get_items(menu));
  bool after_item = false;
  WebKitContextMenuItem* pending_separator = nullptr;
  for (GList* entry = items; entry != nullptr; entry = entry->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
    if (!webkit_context_menu_item_is_separator(item)) {
      after_item = true;
      pending_separator = nullptr;
      continue;
    }
    if (!after_item || pending_separator != nullptr) {
      webkit_context_menu_remove(menu, item);
    } else {
      pending_separator = item;
    }
  }
  if (pending_separator != nullptr) webkit_context_menu_remove(menu, pending_separator);
  g_list_free(items);
}

// Answers TRUE, which shows no menu, when nothing is left in it.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  trim_menu(menu);
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

}  // namespace

void trim_context_menus(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace velloquine
