#pragma once
// The desktop shell: the main window with its web view and menu bar, the
// page bridge, and the shell's own services that the page may call.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "dispatch.h"
#include "drawing_mode.h"
#include "permissions.h"
#include "platform.h"

namespace velloquine {

struct ShellOptions {
  // How the web view draws when the end-to-end build is told to; otherwise
  // chosen from the machine's renderers.
  std::optional<DrawingMode> drawing;
};

struct Shell;
class GtkPlatform;

// The answer to a page call. `reply` is called exactly once, now or later.
using ShellReply = std::function<void(const CommandReply&)>;

// What the end-to-end build adds to the shell (src/shell/test_hooks/,
// linked into velloquine-e2e alone). The program sets none of these and
// holds none of the code behind them.
struct ShellHooks {
  // Makes the window's web view from its context and its page scripts, in
  // place of the shell's own: one that WebDriver may drive.
  WebKitWebView* (*make_view)(WebKitWebContext* context, WebKitUserContentManager* content) = nullptr;
  // Answers a call of the hooks' own ("test|choose_menu") and returns true,
  // before the permission list is asked; false for any other call.
  bool (*answer_call)(Shell& shell, const std::string& name, const nlohmann::json& args, ShellReply& reply) = nullptr;
  // Answers a file dialog in the writer's place, once the dialog's
  // arguments have been read, and returns true; false to show the dialog.
  bool (*answer_dialog)(ShellReply& reply) = nullptr;
  // Called with each area of the window about to be drawn again.
  void (*saw_damage)(const cairo_region_t* region) = nullptr;
};

// A size of the page (the web view under the menu bar), in logical pixels.
struct PageSize {
  int width = 0;
  int height = 0;
};

// A close request on its way to the page behind the keys the web view
// still holds (see main_window.cpp).
struct PendingClose {
  bool marker_out = false;   // the marker key sent, not yet back
  guint check = 0;           // the timer of the next look at the page's progress
  long long keys_seen = -1;  // key events the page had taken at the last look
  bool told = false;         // the page told, which then always destroys the window
};

struct Shell {
  ShellOptions options;
  ShellHooks hooks;
  const PermissionSet* permissions = nullptr;
  std::unique_ptr<GtkPlatform> platform;
  std::unique_ptr<AppHandle> app;

  WebKitWebContext* context = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* menu_bar = nullptr;
  int menu_bar_height = 0;
  // The page's minimum size as asked for (none: as small as the menu bar
  // lets it), and the window's minimum size last given to GTK.
  std::optional<PageSize> min_page_size;
  std::optional<PageSize> applied_min_size;
  PageSize frame_growth;  // the most the window manager's frame has added
  bool opening = true;    // until the window has first been shown
  std::map<std::string, GtkCheckMenuItem*> style_items;
  std::map<std::string, GtkWidget*> menu_items;  // every item with an id
  GtkWidget* about_item = nullptr;
  GtkWidget* about_box = nullptr;  // while it is shown
  bool always_on_top = false;
  PendingClose closing;
  // The next load of the page is the shell's own (main_window.cpp).
  bool page_load_allowed = false;

  // Listener ids per event, as the page registered them.
  std::map<std::string, std::set<long long>> listeners;
  // For the start-up benchmark: called with the web view once it exists.
  void (*on_view_created)(WebKitWebView*) = nullptr;
  // For the start-up benchmark: called with the path of each of the page's
  // files as the web view asks for it.
  void (*on_asset_request)(const char* path) = nullptr;
};

Shell& the_shell();

// Creates the window "main" with its web view, which loads the page.
Status create_main_window(Shell& shell);

// Gives the window its opening page size and the page's minimum size, both
// held to the work area of the window's monitor (window_size.cpp).
void size_main_window(Shell& shell, PageSize opening, PageSize minimum);
// The window back at its opening page size and the page's minimum size,
// once it has been shown; gives the window's new size.
PageSize resize_to_opening_size(Shell& shell, PageSize opening, PageSize minimum);
// A new minimum page size, or none; held to the work area as the window
// moves from monitor to monitor.
void set_min_page_size(Shell& shell, std::optional<PageSize> size);

// One of the compiled-in icons ("/128x128.png"), or nullptr; the caller
// owns the picture.
GdkPixbuf* program_icon(const char* name);

// Keeps the web view's right-click menu to what does something here.
void trim_context_menus(WebKitWebView* view);

// The menu bar of the window, built once; also registers the style items.
GtkWidget* build_menu_bar(Shell& shell);
void handle_menu_event(Shell& shell, const std::string& id);

// Lets files dragged from other programs reach the page's drops
// (file_drops.cpp); part of the page's bridge.
void install_file_drops(WebKitUserContentManager* content);

// Emits an event to the page's listeners.
void emit_to_page(Shell& shell, const std::string& event, const std::string& payload_json);

// Asks the main window to close: the page's close handler runs first when
// it listens for it; otherwise the window closes at once.
void request_window_close(Shell& shell);

// Answers a page call to one of the shell's own services ("window|destroy").
void run_shell_service(Shell& shell, const std::string& name, const nlohmann::json& args, ShellReply reply);

}  // namespace velloquine
