// The window service: the window's sizes, position, state and monitors
// as the page reads them, and the changes it asks for, each answered once
// it shows.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "shell_services.h"

namespace velloquine {
namespace {

json point_json(int x, int y) { return {{"x", x}, {"y", y}}; }

// The window operations speak in the screen's own pixels (physical) unless
// an argument says "Logical"; GDK works in its scaled pixels (logical).
int scale_of(Shell& shell) { return std::max(1, gtk_widget_get_scale_factor(shell.window)); }

// A pixel count from the page: rounded, and held to what a screen can have
// (X11 counts in 16 bits).
int screen_pixel_count(double value) { return static_cast<int>(std::lround(std::clamp(value, -16384.0, 16384.0))); }

// A size or a point argument in logical pixels: {type, width, height} or
// {type, x, y}, where `type` is "Logical" (also when it is not given) or
// "Physical", whose pixels are divided by the scale factor.
Outcome<std::pair<int, int>> logical_pair(Shell& shell, const ServiceArg& arg, const char* first, const char* second) {
  if (auto map = arg.map(); !map) return map.failure();
  const ServiceArg type = arg.field("type");
  const auto kind = type.optional_text();
  if (!kind) return kind.failure();
  if (*kind && **kind != "Logical" && **kind != "Physical") {
    return type.invalid("unknown variant `" + **kind + "`, expected `Logical` or `Physical`");
  }
  const auto a = arg.field(first).number();
  if (!a) return a.failure();
  const auto b = arg.field(second).number();
  if (!b) return b.failure();
  const int scale = *kind == "Physical" ? scale_of(shell) : 1;
  const auto divide = [scale](double n) {
    return static_cast<int>(std::lround(static_cast<double>(screen_pixel_count(n)) / scale));
  };
  return std::pair{divide(*a), divide(*b)};
}

json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  GdkRectangle area{}, work{};
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model != nullptr ? json(model) : json(nullptr)},
          {"size", size_json(area.width * scale, area.height * scale)},
          {"position", point_json(area.x * scale, area.y * scale)},
          {"workArea",
           {{"position", point_json(work.x * scale, work.y * scale)},
            {"size", size_json(work.width * scale, work.height * scale)}}},
          {"scaleFactor", scale}};
}

GdkMonitor* window_monitor(Shell& shell) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* window = shell.window != nullptr ? gtk_widget_get_window(shell.window) : nullptr;
  if (window != nullptr) return gdk_display_get_monitor_at_window(display, window);
  return gdk_display_get_primary_monitor(display);
}

// The window with the frame the window manager draws round it, in logical
// pixels (without a window manager, the window itself).
GdkRectangle outer_rect(Shell& shell) {
  GdkRectangle rect{};
  GdkWindow* window = gtk_widget_get_window(shell.window);
  if (window != nullptr) {
    gdk_window_get_frame_extents(window, &rect);
  } else {
    gtk_window_get_position(GTK_WINDOW(shell.window), &rect.x, &rect.y);
    gtk_window_get_size(GTK_WINDOW(shell.window), &rect.width, &rect.height);
  }
  return rect;
}

// The page's area: the web view under the menu bar, in logical pixels.
GdkRectangle inner_rect(Shell& shell) {
  GdkRectangle rect{};
  GtkAllocation area{};
  gtk_widget_get_allocation(GTK_WIDGET(shell.view), &area);
  rect.width = area.width;
  rect.height = area.height;
  if (GdkWindow* window = gtk_widget_get_window(shell.window)) {
    int x = 0, y = 0, dx = 0, dy = 0;
    gdk_window_get_origin(window, &x, &y);
    gtk_widget_translate_coordinates(GTK_WIDGET(shell.view), shell.window, 0, 0, &dx, &dy);
    rect.x = x + dx;
    rect.y = y + dy;
  }
  return rect;
}

std::pair<int, int> window_position(Shell& shell) {
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(shell.window), &x, &y);
  return {x, y};
}

// A change of the window is carried out by the window manager some time
// after it is asked for. The call is answered once the change shows (or
// after a while without it, when no window manager made it), so that the
// page's next step starts from the new state.
constexpr gint64 kSettleMicroseconds = 1500 * 1000;

struct SettleJob {
  ShellReply reply;
  std::function<bool(Shell&)> done;
  gint64 deadline;
};

gboolean poll_settle(gpointer data) {
  auto* job = static_cast<SettleJob*>(data);
  Shell& shell = the_shell();
  if (shell.window != nullptr && !job->done(shell) && g_get_monotonic_time() < job->deadline) return G_SOURCE_CONTINUE;
  ok(job->reply);
  delete job;
  return G_SOURCE_REMOVE;
}

void reply_when(Shell& shell, ShellReply& reply, std::function<bool(Shell&)> done) {
  if (done(shell)) return ok(reply);
  auto* job = new SettleJob{std::move(reply), std::move(done), g_get_monotonic_time() + kSettleMicroseconds};
  g_timeout_add(15, poll_settle, job);
}

void move_window(Shell& shell, int x, int y, ShellReply& reply) {
  gtk_window_move(GTK_WINDOW(shell.window), x, y);
  reply_when(shell, reply, [x, y](Shell& s) { return window_position(s) == std::pair{x, y}; });
}

// Sets the page's size; the menu bar comes on top of it.
void resize_window(Shell& shell, int width, int height, ShellReply& reply) {
  width = std::max(1, width);
  height = std::max(1, height);
  gtk_window_resize(GTK_WINDOW(shell.window), width, height + shell.menu_bar_height);
  reply_when(shell, reply, [width, height](Shell& s) {
    GtkAllocation area{};
    gtk_widget_get_allocation(GTK_WIDGET(s.view), &area);
    return area.width == width && area.height == height;
  });
}

// A minimum size for the page, or none ({size: null}): the window may then
// be as small as its menu bar lets it.
Status set_min_size(Shell& shell, const ServiceArgs& args) {
  const ServiceArg size = args["size"];
  if (size.absent()) {
    set_min_page_size(shell, std::nullopt);
    return done();
  }
  const auto minimum = logical_pair(shell, size, "width", "height");
  if (!minimum) return minimum.failure();
  set_min_page_size(shell, PageSize{std::max(1, minimum->first), std::max(1, minimum->second)});
  return done();
}

gboolean destroy_window_later(gpointer) {
  Shell& shell = the_shell();
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
  return G_SOURCE_REMOVE;
}

}  // namespace

const std::map<std::string, Handler>& window_calls() {
  static const std::map<std::string, Handler> table = {
      // Window: reading.
      {"window|inner_size",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         const GdkRectangle inner = inner_rect(s);
         ok(r, size_json(inner.width * scale_of(s), inner.height * scale_of(s)));
       }},
      {"window|outer_size",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         const GdkRectangle outer = outer_rect(s);
         ok(r, size_json(outer.width * scale_of(s), outer.height * scale_of(s)));
       }},
      {"window|inner_position",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         const GdkRectangle inner = inner_rect(s);
         ok(r, point_json(inner.x * scale_of(s), inner.y * scale_of(s)));
       }},
      {"window|outer_position",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         const auto [x, y] = window_position(s);
         ok(r, point_json(x * scale_of(s), y * scale_of(s)));
       }},
      {"window|scale_factor",
       [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, gtk_widget_get_scale_factor(s.window)); }},
      {"window|is_maximized", [](Shell& s, const ServiceArgs&,
                                 ShellReply& r) { ok(r, gtk_window_is_maximized(GTK_WINDOW(s.window)) == TRUE); }},
      {"window|is_focused",
       [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, gtk_window_is_active(GTK_WINDOW(s.window)) == TRUE); }},
      {"window|is_visible",
       [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, gtk_widget_is_visible(s.window) == TRUE); }},
      {"window|is_resizable", [](Shell& s, const ServiceArgs&,
                                 ShellReply& r) { ok(r, gtk_window_get_resizable(GTK_WINDOW(s.window)) == TRUE); }},
      {"window|is_always_on_top", [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, s.always_on_top); }},
      {"window|title",
       [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, gtk_window_get_title(GTK_WINDOW(s.window))); }},
      {"window|current_monitor",
       [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, monitor_json(window_monitor(s))); }},
      {"window|primary_monitor",
       [](Shell&, const ServiceArgs&, ShellReply& r) {
         ok(r, monitor_json(gdk_display_get_primary_monitor(gdk_display_get_default())));
       }},
      {"window|available_monitors",
       [](Shell&, const ServiceArgs&, ShellReply& r) {
         GdkDisplay* display = gdk_display_get_default();
         json monitors = json::array();
         for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
           monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
         ok(r, monitors);
       }},
      // Window: changes.
      {"window|destroy",
       [](Shell&, const ServiceArgs&, ShellReply& r) {
         ok(r);
         g_idle_add(destroy_window_later, nullptr);
       }},
      {"window|set_size",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto size = logical_pair(s, a["size"], "width", "height");
         if (!size) return refuse(r, size.error());
         resize_window(s, size->first, size->second, r);
       }},
      {"window|set_min_size",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         if (auto set = set_min_size(s, a); !set) return refuse(r, set.error());
         ok(r);
       }},
      {"window|set_position",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto position = logical_pair(s, a["position"], "x", "y");
         if (!position) return refuse(r, position.error());
         move_window(s, position->first, position->second, r);
       }},
      {"window|set_always_on_top",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto value = a["value"].boolean();
         if (!value) return refuse(r, value.error());
         s.always_on_top = *value;
         gtk_window_set_keep_above(GTK_WINDOW(s.window), s.always_on_top);
         ok(r);
       }},
      {"window|set_focus",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         gtk_window_present(GTK_WINDOW(s.window));
         ok(r);
       }},
      {"window|maximize",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         gtk_window_maximize(GTK_WINDOW(s.window));
         reply_when(s, r, [](Shell& shell) { return gtk_window_is_maximized(GTK_WINDOW(shell.window)) == TRUE; });
       }},
      {"window|unmaximize",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         gtk_window_unmaximize(GTK_WINDOW(s.window));
         reply_when(s, r, [](Shell& shell) { return gtk_window_is_maximized(GTK_WINDOW(shell.window)) == FALSE; });
       }},
      {"window|center",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         GdkMonitor* monitor = window_monitor(s);
         if (monitor == nullptr) return ok(r);
         GdkRectangle work{};
         gdk_monitor_get_workarea(monitor, &work);
         const GdkRectangle outer = outer_rect(s);
         move_window(s, work.x + (work.width - outer.width) / 2, work.y + (work.height - outer.height) / 2, r);
       }},
  };
  return table;
}

}  // namespace velloquine
