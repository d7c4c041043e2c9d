// The main window's size limits on a small screen. The page keeps to a
// minimum size and opens at its own size; on a screen whose work area
// cannot hold that page together with the menu bar and the window
// manager's frame, both are held to what the work area can show, so that
// the whole window, maximised or not, stays on the screen.

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "shell.h"

namespace velloquine {
namespace {

// The monitor the window is on; before it is shown, the one it opens on.
GdkMonitor* monitor_of(Shell& shell) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkWindow* window = shell.window != nullptr ? gtk_widget_get_window(shell.window) : nullptr;
  if (window != nullptr) return gdk_display_get_monitor_at_window(display, window);
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

// The frame the window manager draws round the window, as it declares it
// on the window (left, right, top, bottom); none without one.
std::optional<std::array<long, 4>> declared_frame(GdkWindow* window) {
  GdkAtom type = nullptr;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (!gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                        gdk_atom_intern_static_string("CARDINAL"), 0, 4 * sizeof(long), FALSE, &type, &format, &length,
                        &data)) {
    return std::nullopt;
  }
  std::optional<std::array<long, 4>> sides;
  // Thirty-two-bit values come as longs, as the X library hands them over.
  if (format == 32 && length == static_cast<gint>(4 * sizeof(long))) {
    std::array<long, 4> read{};
    std::memcpy(read.data(), data, sizeof read);
    sides = read;
  }
  g_free(data);
  return sides;
}

// What the window manager's frame adds to the window's width and height;
// nothing until the window is framed. A maximised window's frame is
// thinner, and the window manager may change it before the window is known
// to be maximised: the largest frame seen holds, so that the minimum still
// fits once the window is unmaximised.
std::pair<int, int> frame_growth(Shell& shell) {
  GdkWindow* window = shell.window != nullptr ? gtk_widget_get_window(shell.window) : nullptr;
  if (window != nullptr) {
    if (const auto sides = declared_frame(window)) {
      const int scale = std::max(1, gdk_window_get_scale_factor(window));
      shell.frame_growth.width =
          std::max(shell.frame_growth.width, static_cast<int>(((*sides)[0] + (*sides)[1]) / scale));
      shell.frame_growth.height =
          std::max(shell.frame_growth.height, static_cast<int>(((*sides)[2] + (*sides)[3]) / scale));
    }
  }
  return {shell.frame_growth.width, shell.frame_growth.height};
}

// The largest page the work area can show under the menu bar inside the
// frame; none without a monitor.
std::optional<PageSize> page_room(Shell& shell) {
  GdkMonitor* monitor = monitor_of(shell);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  const auto [frame_width, frame_height] = frame_growth(shell);
  return PageSize{std::max(1, work.width - frame_width),
                  std::max(1, work.height - frame_height - shell.menu_bar_height)};
}

PageSize held_to_room(Shell& shell, PageSize size) {
  if (const auto room = page_room(shell)) {
    size.width = std::min(size.width, room->width);
    size.height = std::min(size.height, room->height);
  }
  return size;
}

// The window's minimum size: the page's with the menu bar on top, or none
// at all (GTK keeps the window as large as the menu bar needs).
void apply_min_page_size(Shell& shell) {
  PageSize applied{1, 1};
  if (shell.min_page_size) {
    const PageSize page = held_to_room(shell, *shell.min_page_size);
    applied = {page.width, page.height + shell.menu_bar_height};
  }
  if (shell.applied_min_size && shell.applied_min_size->width == applied.width &&
      shell.applied_min_size->height == applied.height) {
    return;
  }
  shell.applied_min_size = applied;
  GdkGeometry hints{};
  hints.min_width = applied.width;
  hints.min_height = applied.height;
  gtk_window_set_geometry_hints(GTK_WINDOW(shell.window), nullptr, &hints, GDK_HINT_MIN_SIZE);
}

// Until the window is shown its frame is unknown: once it is, a window
// opened taller or wider than the work area allows is made to fit and moved
// inside it.
void fit_opening_size(Shell& shell) {
  GdkWindow* window = gtk_widget_get_window(shell.window);
  GdkMonitor* monitor = monitor_of(shell);
  if (window == nullptr || monitor == nullptr || gtk_window_is_maximized(GTK_WINDOW(shell.window))) return;
  const PageSize page{gdk_window_get_width(window), gdk_window_get_height(window) - shell.menu_bar_height};
  const PageSize fitted = held_to_room(shell, page);
  if (fitted.width == page.width && fitted.height == page.height) return;
  gtk_window_resize(GTK_WINDOW(shell.window), fitted.width, fitted.height + shell.menu_bar_height);

  GdkRectangle work{}, frame{};
  gdk_monitor_get_workarea(monitor, &work);
  gdk_window_get_frame_extents(window, &frame);
  const auto [frame_width, frame_height] = frame_growth(shell);
  const int right = work.x + work.width - (fitted.width + frame_width);
  const int bottom = work.y + work.height - (fitted.height + shell.menu_bar_height + frame_height);
  const int x = std::max(work.x, std::min(frame.x, right));
  const int y = std::max(work.y, std::min(frame.y, bottom));
  if (x != frame.x || y != frame.y) gtk_window_move(GTK_WINDOW(shell.window), x, y);
}

// Every move or resize may bring the window to another monitor: the
// minimum follows.
gboolean on_configure(GtkWidget*, GdkEvent*, gpointer) {
  Shell& shell = the_shell();
  if (shell.window != nullptr && shell.view != nullptr) apply_min_page_size(shell);
  return FALSE;
}

// Shown, and framed by the window manager: its frame is known now.
gboolean on_map(GtkWidget*, GdkEvent*, gpointer) {
  Shell& shell = the_shell();
  if (shell.window == nullptr || shell.view == nullptr) return FALSE;
  apply_min_page_size(shell);
  if (shell.opening) {
    shell.opening = false;
    fit_opening_size(shell);
  }
  return FALSE;
}

}  // namespace

void set_min_page_size(Shell& shell, std::optional<PageSize> size) {
  shell.min_page_size = size;
  if (shell.window != nullptr) apply_min_page_size(shell);
}

void size_main_window(Shell& shell, PageSize opening, PageSize minimum) {
  const PageSize fitted = held_to_room(shell, opening);
  gtk_window_set_default_size(GTK_WINDOW(shell.window), fitted.width, fitted.height + shell.menu_bar_height);
  set_min_page_size(shell, minimum);
  g_signal_connect(shell.window, "configure-event", G_CALLBACK(on_configure), nullptr);
  g_signal_connect(shell.window, "map-event", G_CALLBACK(on_map), nullptr);
}

PageSize resize_to_opening_size(Shell& shell, PageSize opening, PageSize minimum) {
  set_min_page_size(shell, minimum);
  const PageSize fitted = held_to_room(shell, opening);
  gtk_window_resize(GTK_WINDOW(shell.window), fitted.width, fitted.height + shell.menu_bar_height);
  return {fitted.width, fitted.height + shell.menu_bar_height};
}

}  // namespace velloquine
