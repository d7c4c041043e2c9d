// The shell's own services that the page may call: window operations,
// events, application facts, file dialogs and the opener. Every call is
// checked against the compiled-in permission list first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_info.h"
#include "frame_log.h"
#include "gtk_platform.h"
#include "json_text.h"
#include "opener_urls.h"
#include "shell.h"

namespace velloquine {
namespace {

using nlohmann::json;
using Handler = std::function<void(Shell&, const json&, ShellReply&)>;

void ok(ShellReply& reply, const json& value = nullptr) { reply({true, compact_json(value)}); }
void refuse(ShellReply& reply, std::string text) { reply({false, std::move(text)}); }

std::string text_arg(const json& args, const char* key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

json size_json(int width, int height) { return {{"width", width}, {"height", height}}; }
json point_json(int x, int y) { return {{"x", x}, {"y", y}}; }

// The window operations speak in the screen's own pixels (physical) unless
// an argument says "Logical"; GDK works in its scaled pixels (logical).
int scale_of(Shell& shell) { return std::max(1, gtk_widget_get_scale_factor(shell.window)); }

// A pixel count from the page: rounded, and held to what a screen can have
// (X11 counts in 16 bits); none when it is not a number.
std::optional<int> pixels_arg(const json& args, const char* key) {
  const auto found = args.find(key);
  if (found == args.end() || !found->is_number()) return std::nullopt;
  const double value = found->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return static_cast<int>(std::lround(std::clamp(value, -16384.0, 16384.0)));
}

bool is_physical(const json& value) { return value.is_object() && value.value("type", "") == "Physical"; }

// A size or a point argument in logical pixels: {type, width, height} or
// {type, x, y}, physical ones divided by the scale factor; none without
// both numbers.
std::optional<std::pair<int, int>> logical_pair(Shell& shell, const json& value, const char* first, const char* second) {
  if (!value.is_object()) return std::nullopt;
  const auto a = pixels_arg(value, first);
  const auto b = pixels_arg(value, second);
  if (!a || !b) return std::nullopt;
  const int scale = is_physical(value) ? scale_of(shell) : 1;
  const auto divide = [scale](int n) { return static_cast<int>(std::lround(static_cast<double>(n) / scale)); };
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
void set_min_size(Shell& shell, const json& args) {
  const auto size = args.find("size");
  const auto minimum = size != args.end() ? logical_pair(shell, *size, "width", "height") : std::nullopt;
  if (!minimum) return set_min_page_size(shell, std::nullopt);
  set_min_page_size(shell, PageSize{std::max(1, minimum->first), std::max(1, minimum->second)});
}

// The file dialogs: open and save, with filters and a default path.
struct DialogJob {
  GtkFileChooserNative* chooser;
  ShellReply reply;
};

void finish_dialog(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      answer = file;
      g_free(file);
    }
  }
  ok(job->reply, answer);
  g_object_unref(job->chooser);
  delete job;
}

void run_file_dialog(Shell& shell, const json& args, ShellReply& reply, bool saving) {
  if (shell.next_dialog_answer) {
    const auto answer = *shell.next_dialog_answer;
    shell.next_dialog_answer.reset();
    ok(reply, answer ? json(*answer) : json(nullptr));
    return;
  }
  const std::string title = text_arg(args, "title");
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), GTK_WINDOW(shell.window),
      saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);

  for (const auto& filter : args.value("filters", json::array())) {
    if (!filter.is_object()) continue;
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.value("name", "").c_str());
    for (const auto& extension : filter.value("extensions", json::array())) {
      if (!extension.is_string()) continue;
      const std::string pattern = "*." + extension.get<std::string>();
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), gtk_filter);
  }

  const std::string default_path = text_arg(args, "defaultPath");
  if (!default_path.empty()) {
    if (g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), default_path.c_str());
    } else {
      char* folder = g_path_get_dirname(default_path.c_str());
      char* name = g_path_get_basename(default_path.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
      if (saving) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name);
      else gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), default_path.c_str());
      g_free(folder);
      g_free(name);
    }
  }
  auto* job = new DialogJob{chooser, std::move(reply)};
  g_signal_connect(chooser, "response", G_CALLBACK(finish_dialog), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

gboolean destroy_window_later(gpointer) {
  Shell& shell = the_shell();
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
  return G_SOURCE_REMOVE;
}

// Where the page's (0, 0) is on the screen.
std::pair<int, int> page_origin(Shell& shell) {
  int x = 0, y = 0, dx = 0, dy = 0;
  gdk_window_get_origin(gtk_widget_get_window(shell.window), &x, &y);
  gtk_widget_translate_coordinates(GTK_WIDGET(shell.view), shell.window, 0, 0, &dx, &dy);
  return {x + dx, y + dy};
}

// The screen area of a shown window, in the page's coordinates.
json page_rect(Shell& shell, GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  const auto [page_x, page_y] = page_origin(shell);
  return {{"x", x - page_x},
          {"y", y - page_y},
          {"width", gdk_window_get_width(window)},
          {"height", gdk_window_get_height(window)}};
}

// A point [x, y] in the page's coordinates, or nothing for anything else.
std::optional<std::pair<int, int>> page_point(const json& point) {
  const auto coordinate = [](const json& value) {
    return value.is_number() && std::abs(value.get<double>()) < 1e6 ? std::optional<int>(value.get<double>())
                                                                     : std::nullopt;
  };
  if (!point.is_array() || point.size() != 2) return std::nullopt;
  const auto x = coordinate(point[0]);
  const auto y = coordinate(point[1]);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

// The colours the screen shows at points given in the page's coordinates,
// read back from the display's root window: what a person sees, after
// every window of the program has drawn.
json screen_pixels(Shell& shell, const json& points) {
  const auto [page_x, page_y] = page_origin(shell);
  GdkWindow* root = gdk_get_default_root_window();
  const int screen_width = gdk_window_get_width(root);
  const int screen_height = gdk_window_get_height(root);
  // The points on the screen, and the one rectangle that holds them all,
  // read in one go.
  std::vector<std::optional<std::pair<int, int>>> on_screen;
  int left = screen_width, top = screen_height, right = -1, bottom = -1;
  for (const auto& point : points.is_array() ? points : json::array()) {
    auto at = page_point(point);
    if (at) {
      at->first += page_x;
      at->second += page_y;
      if (at->first < 0 || at->second < 0 || at->first >= screen_width || at->second >= screen_height) at.reset();
    }
    if (at) {
      left = std::min(left, at->first);
      top = std::min(top, at->second);
      right = std::max(right, at->first);
      bottom = std::max(bottom, at->second);
    }
    on_screen.push_back(at);
  }
  GdkPixbuf* area = right >= left ? gdk_pixbuf_get_from_window(root, left, top, right - left + 1, bottom - top + 1) : nullptr;
  json colours = json::array();
  for (const auto& at : on_screen) {
    if (!at || area == nullptr) {
      colours.push_back(nullptr);
      continue;
    }
    const guchar* row = gdk_pixbuf_read_pixels(area) + static_cast<std::size_t>(at->second - top) * gdk_pixbuf_get_rowstride(area);
    const guchar* rgb = row + static_cast<std::size_t>(at->first - left) * gdk_pixbuf_get_n_channels(area);
    colours.push_back({rgb[0], rgb[1], rgb[2]});
  }
  if (area != nullptr) g_object_unref(area);
  return colours;
}

// The colours of the page's own drawing at points in its coordinates: a
// picture of what the web view shows that the web engine paints on request,
// whatever has reached the screen yet.
struct PagePixelsJob {
  json points;
  ShellReply reply;
};

void finish_page_pixels(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PagePixelsJob> job(static_cast<PagePixelsJob*>(data));
  GError* error = nullptr;
  cairo_surface_t* picture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (picture == nullptr) {
    const std::string text = error != nullptr ? error->message : "the page could not be pictured";
    if (error != nullptr) g_error_free(error);
    return refuse(job->reply, text);
  }
  if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_surface_destroy(picture);
    return refuse(job->reply, "the page's picture holds no pixels");
  }
  cairo_surface_flush(picture);
  const unsigned char* data_start = cairo_image_surface_get_data(picture);
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  json colours = json::array();
  for (const auto& point : job->points) {
    const auto at = page_point(point);
    if (!at || at->first < 0 || at->second < 0 || at->first >= width || at->second >= height) {
      colours.push_back(nullptr);
      continue;
    }
    // Cairo's image pixels: one native-endian 32-bit word, 0xAARRGGBB.
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, data_start + static_cast<std::size_t>(at->second) * stride + static_cast<std::size_t>(at->first) * 4,
                sizeof pixel);
    colours.push_back({(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff});
  }
  cairo_surface_destroy(picture);
  ok(job->reply, colours);
}

void page_pixels(Shell& shell, const json& points, ShellReply& reply) {
  auto* job = new PagePixelsJob{points.is_array() ? points : json::array(), std::move(reply)};
  webkit_web_view_get_snapshot(shell.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               finish_page_pixels, job);
}

gboolean activate_item_later(gpointer data) {
  auto* id = static_cast<std::string*>(data);
  Shell& shell = the_shell();
  const auto item = shell.menu_items.find(*id);
  if (item != shell.menu_items.end()) gtk_menu_item_activate(GTK_MENU_ITEM(item->second));
  delete id;
  return G_SOURCE_REMOVE;
}

gboolean show_about_later(gpointer) {
  Shell& shell = the_shell();
  if (shell.about_item != nullptr && shell.about_box == nullptr) gtk_menu_item_activate(GTK_MENU_ITEM(shell.about_item));
  return G_SOURCE_REMOVE;
}

GtkWidget* top_menu_item(Shell& shell, const std::string& label) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(shell.menu_bar));
  GtkWidget* found = nullptr;
  for (GList* item = items; item != nullptr && found == nullptr; item = item->next) {
    const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
    if (text != nullptr && label == text) found = GTK_WIDGET(item->data);
  }
  g_list_free(items);
  return found;
}

// The texts a menu item shows, left to right: its labels and, for an
// accelerator label, the shortcut it draws.
void shown_texts(GtkWidget* widget, json& texts) {
  if (GTK_IS_LABEL(widget)) {
    texts.push_back(gtk_label_get_text(GTK_LABEL(widget)));
    if (GTK_IS_ACCEL_LABEL(widget)) {
      guint key = 0;
      GdkModifierType modifiers{};
      gtk_accel_label_get_accel(GTK_ACCEL_LABEL(widget), &key, &modifiers);
      if (key != 0) {
        char* shortcut = gtk_accelerator_get_label(key, modifiers);
        texts.push_back(shortcut);
        g_free(shortcut);
      }
    }
    return;
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child != nullptr; child = child->next) shown_texts(GTK_WIDGET(child->data), texts);
  g_list_free(children);
}

// Every submenu's entries as shown: the texts of each item (null for a
// separator) and the keys bound to it.
json menu_texts(Shell& shell) {
  json menus = json::array();
  GList* tops = gtk_container_get_children(GTK_CONTAINER(shell.menu_bar));
  for (GList* top = tops; top != nullptr; top = top->next) {
    json entries = json::array();
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top->data));
    GList* items = menu != nullptr ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
    for (GList* item = items; item != nullptr; item = item->next) {
      GtkWidget* widget = GTK_WIDGET(item->data);
      if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) {
        entries.push_back(nullptr);
        continue;
      }
      json texts = json::array();
      shown_texts(widget, texts);
      GList* bound = gtk_widget_list_accel_closures(widget);
      entries.push_back({{"texts", texts}, {"boundKeys", g_list_length(bound)}});
      g_list_free(bound);
    }
    g_list_free(items);
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(top->data));
    menus.push_back({{"menu", label != nullptr ? label : ""}, {"entries", entries}});
  }
  g_list_free(tops);
  return menus;
}

const std::map<std::string, Handler>& services() {
  static const std::map<std::string, Handler> table = {
      // Window: reading.
      {"window|inner_size",
       [](Shell& s, const json&, ShellReply& r) {
         const GdkRectangle inner = inner_rect(s);
         ok(r, size_json(inner.width * scale_of(s), inner.height * scale_of(s)));
       }},
      {"window|outer_size",
       [](Shell& s, const json&, ShellReply& r) {
         const GdkRectangle outer = outer_rect(s);
         ok(r, size_json(outer.width * scale_of(s), outer.height * scale_of(s)));
       }},
      {"window|inner_position",
       [](Shell& s, const json&, ShellReply& r) {
         const GdkRectangle inner = inner_rect(s);
         ok(r, point_json(inner.x * scale_of(s), inner.y * scale_of(s)));
       }},
      {"window|outer_position",
       [](Shell& s, const json&, ShellReply& r) {
         const auto [x, y] = window_position(s);
         ok(r, point_json(x * scale_of(s), y * scale_of(s)));
       }},
      {"window|scale_factor", [](Shell& s, const json&, ShellReply& r) { ok(r, gtk_widget_get_scale_factor(s.window)); }},
      {"window|is_maximized",
       [](Shell& s, const json&, ShellReply& r) { ok(r, gtk_window_is_maximized(GTK_WINDOW(s.window)) == TRUE); }},
      {"window|is_focused",
       [](Shell& s, const json&, ShellReply& r) { ok(r, gtk_window_is_active(GTK_WINDOW(s.window)) == TRUE); }},
      {"window|is_visible", [](Shell& s, const json&, ShellReply& r) { ok(r, gtk_widget_is_visible(s.window) == TRUE); }},
      {"window|is_resizable",
       [](Shell& s, const json&, ShellReply& r) { ok(r, gtk_window_get_resizable(GTK_WINDOW(s.window)) == TRUE); }},
      {"window|is_always_on_top", [](Shell& s, const json&, ShellReply& r) { ok(r, s.always_on_top); }},
      {"window|title", [](Shell& s, const json&, ShellReply& r) { ok(r, gtk_window_get_title(GTK_WINDOW(s.window))); }},
      {"window|current_monitor", [](Shell& s, const json&, ShellReply& r) { ok(r, monitor_json(window_monitor(s))); }},
      {"window|primary_monitor",
       [](Shell&, const json&, ShellReply& r) {
         ok(r, monitor_json(gdk_display_get_primary_monitor(gdk_display_get_default())));
       }},
      {"window|available_monitors",
       [](Shell&, const json&, ShellReply& r) {
         GdkDisplay* display = gdk_display_get_default();
         json monitors = json::array();
         for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
           monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
         ok(r, monitors);
       }},
      // Window: changes.
      {"window|destroy",
       [](Shell&, const json&, ShellReply& r) {
         ok(r);
         g_idle_add(destroy_window_later, nullptr);
       }},
      {"window|set_size",
       [](Shell& s, const json& a, ShellReply& r) {
         const auto size = logical_pair(s, a.value("size", json(nullptr)), "width", "height");
         if (!size) return refuse(r, "no size to set");
         resize_window(s, size->first, size->second, r);
       }},
      {"window|set_min_size",
       [](Shell& s, const json& a, ShellReply& r) {
         set_min_size(s, a);
         ok(r);
       }},
      {"window|set_position",
       [](Shell& s, const json& a, ShellReply& r) {
         const auto position = logical_pair(s, a.value("position", json(nullptr)), "x", "y");
         if (!position) return refuse(r, "no position to set");
         move_window(s, position->first, position->second, r);
       }},
      {"window|set_always_on_top",
       [](Shell& s, const json& a, ShellReply& r) {
         const auto value = a.find("value");
         s.always_on_top = value != a.end() && value->is_boolean() && value->get<bool>();
         gtk_window_set_keep_above(GTK_WINDOW(s.window), s.always_on_top);
         ok(r);
       }},
      {"window|set_focus",
       [](Shell& s, const json&, ShellReply& r) {
         gtk_window_present(GTK_WINDOW(s.window));
         ok(r);
       }},
      {"window|maximize",
       [](Shell& s, const json&, ShellReply& r) {
         gtk_window_maximize(GTK_WINDOW(s.window));
         reply_when(s, r, [](Shell& shell) { return gtk_window_is_maximized(GTK_WINDOW(shell.window)) == TRUE; });
       }},
      {"window|unmaximize",
       [](Shell& s, const json&, ShellReply& r) {
         gtk_window_unmaximize(GTK_WINDOW(s.window));
         reply_when(s, r, [](Shell& shell) { return gtk_window_is_maximized(GTK_WINDOW(shell.window)) == FALSE; });
       }},
      {"window|center",
       [](Shell& s, const json&, ShellReply& r) {
         GdkMonitor* monitor = window_monitor(s);
         if (monitor == nullptr) return ok(r);
         GdkRectangle work{};
         gdk_monitor_get_workarea(monitor, &work);
         const GdkRectangle outer = outer_rect(s);
         move_window(s, work.x + (work.width - outer.width) / 2, work.y + (work.height - outer.height) / 2, r);
       }},
      // Events.
      {"event|listen",
       [](Shell& s, const json& a, ShellReply& r) {
         s.listeners[text_arg(a, "event")].insert(a.value("id", 0LL));
         ok(r);
       }},
      {"event|unlisten",
       [](Shell& s, const json& a, ShellReply& r) {
         s.listeners[text_arg(a, "event")].erase(a.value("id", 0LL));
         ok(r);
       }},
      {"event|emit",
       [](Shell& s, const json& a, ShellReply& r) {
         emit_to_page(s, text_arg(a, "event"), compact_json(a.value("payload", json(nullptr))));
         ok(r);
       }},
      {"event|emit_to",
       [](Shell& s, const json& a, ShellReply& r) {
         emit_to_page(s, text_arg(a, "event"), compact_json(a.value("payload", json(nullptr))));
         ok(r);
       }},
      // The application.
      {"app|name", [](Shell&, const json&, ShellReply& r) { ok(r, kProductName); }},
      {"app|version", [](Shell&, const json&, ShellReply& r) { ok(r, kAppVersion); }},
      {"app|identifier", [](Shell&, const json&, ShellReply& r) { ok(r, kAppIdentifier); }},
      {"app|shell_version",
       [](Shell&, const json&, ShellReply& r) {
         ok(r, std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
                   std::to_string(webkit_get_micro_version()));
       }},
      {"app|supports_multiple_windows", [](Shell&, const json&, ShellReply& r) { ok(r, false); }},
      // File dialogs.
      {"dialog|open", [](Shell& s, const json& a, ShellReply& r) { run_file_dialog(s, a, r, false); }},
      {"dialog|save", [](Shell& s, const json& a, ShellReply& r) { run_file_dialog(s, a, r, true); }},
      // The opener.
      {"opener|open_url",
       [](Shell& s, const json& a, ShellReply& r) {
         const std::string url = text_arg(a, "url");
         if (!opener_url_allowed(s.permissions->opener_url_patterns, url)) {
           return refuse(r, "Not allowed to open url " + url);
         }
         if (auto opened = open_uri_with_default_handler(url); !opened) return refuse(r, opened.error());
         ok(r);
       }},
      {"opener|reveal_item_in_dir",
       [](Shell&, const json& a, ShellReply& r) {
         if (auto shown = reveal_in_file_manager(text_arg(a, "path")); !shown) return refuse(r, shown.error());
         ok(r);
       }},
  };
  return table;
}

// Hooks of the end-to-end build only: what a person would do with the
// native menus and dialogs, which WebDriver cannot reach.
const std::map<std::string, Handler>& test_hooks() {
  static const std::map<std::string, Handler> table = {
      {"test|choose_menu",
       [](Shell& s, const json& a, ShellReply& r) {
         const std::string id = text_arg(a, "id");
         if (s.menu_items.count(id) == 0) return refuse(r, "no menu item " + id);
         ok(r);
         g_idle_add(activate_item_later, new std::string(id));
       }},
      {"test|answer_next_dialog",
       [](Shell& s, const json& a, ShellReply& r) {
         const auto path = a.find("path");
         s.next_dialog_answer = (path != a.end() && path->is_string()) ? std::optional<std::string>(path->get<std::string>())
                                                                      : std::optional<std::string>();
         ok(r);
       }},
      {"test|menu_state",
       [](Shell& s, const json&, ShellReply& r) {
         nlohmann::ordered_json state = nlohmann::ordered_json::object();
         for (const auto& [id, item] : s.style_items) {
           state[id] = {{"enabled", gtk_widget_get_sensitive(GTK_WIDGET(item)) == TRUE},
                        {"checked", gtk_check_menu_item_get_active(item) == TRUE}};
         }
         r({true, compact_json(state)});
       }},
      {"test|open_menu",
       [](Shell& s, const json& a, ShellReply& r) {
         GtkWidget* item = top_menu_item(s, text_arg(a, "label"));
         if (item == nullptr) return refuse(r, "no menu " + text_arg(a, "label"));
         gtk_menu_shell_select_item(GTK_MENU_SHELL(s.menu_bar), item);
         GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
         if (menu == nullptr || !gtk_widget_get_mapped(menu)) return refuse(r, "the menu did not open");
         ok(r, page_rect(s, menu));
       }},
      {"test|close_menus",
       [](Shell& s, const json&, ShellReply& r) {
         gtk_menu_shell_deactivate(GTK_MENU_SHELL(s.menu_bar));
         ok(r);
       }},
      {"test|open_about",
       [](Shell&, const json&, ShellReply& r) {
         ok(r);
         g_idle_add(show_about_later, nullptr);
       }},
      {"test|about_box",
       [](Shell& s, const json&, ShellReply& r) {
         if (s.about_box == nullptr || !gtk_widget_get_mapped(s.about_box)) return ok(r);
         GtkAboutDialog* about = GTK_ABOUT_DIALOG(s.about_box);
         GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
         const char* icon_name = gtk_about_dialog_get_logo_icon_name(about);
         ok(r, {{"rect", page_rect(s, s.about_box)},
                {"logo", logo != nullptr ? size_json(gdk_pixbuf_get_width(logo), gdk_pixbuf_get_height(logo)) : json(nullptr)},
                {"logoIconName", icon_name != nullptr ? json(icon_name) : json(nullptr)}});
       }},
      {"test|close_about",
       [](Shell& s, const json&, ShellReply& r) {
         if (s.about_box != nullptr) gtk_dialog_response(GTK_DIALOG(s.about_box), GTK_RESPONSE_CLOSE);
         ok(r);
       }},
      {"test|menu_texts", [](Shell& s, const json&, ShellReply& r) { ok(r, menu_texts(s)); }},
      {"test|screen_pixels", [](Shell& s, const json& a, ShellReply& r) { ok(r, screen_pixels(s, a.value("points", json::array()))); }},
      {"test|page_pixels", [](Shell& s, const json& a, ShellReply& r) { page_pixels(s, a.value("points", json::array()), r); }},
      // Moves the display's own pointer to a point in the page's coordinates
      // (or off the page): where it rests decides what shows its hover look
      // once a menu or dialog that covered it has gone.
      {"test|move_pointer",
       [](Shell& s, const json& a, ShellReply& r) {
         const auto at = page_point(json::array({a.value("x", json(nullptr)), a.value("y", json(nullptr))}));
         if (!at) return refuse(r, "no point to move the pointer to");
         const auto [page_x, page_y] = page_origin(s);
         GdkDisplay* display = gdk_display_get_default();
         gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), gdk_display_get_default_screen(display),
                         page_x + at->first, page_y + at->second);
         gdk_display_flush(display);
         ok(r);
       }},
      {"test|screenshot",
       [](Shell&, const json& a, ShellReply& r) {
         GdkWindow* root = gdk_get_default_root_window();
         GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
         GError* error = nullptr;
         const bool saved = shot != nullptr && gdk_pixbuf_save(shot, text_arg(a, "path").c_str(), "png", &error, nullptr);
         if (shot != nullptr) g_object_unref(shot);
         if (!saved) {
           const std::string text = error != nullptr ? error->message : "the screen could not be read";
           if (error != nullptr) g_error_free(error);
           return refuse(r, text);
         }
         ok(r);
       }},
      // The spell checker's state: whether it is on and the languages it
      // checks (those with a dictionary on this machine).
      {"test|spell_checking",
       [](Shell& s, const json&, ShellReply& r) {
         json languages = json::array();
         const gchar* const* loaded = webkit_web_context_get_spell_checking_languages(s.context);
         for (std::size_t i = 0; loaded != nullptr && loaded[i] != nullptr; ++i) languages.push_back(loaded[i]);
         ok(r, {{"enabled", webkit_web_context_get_spell_checking_enabled(s.context) == TRUE}, {"languages", languages}});
       }},
      // For the typing benchmark: {start: true} begins a log of key presses
      // and of the web view's frames; without it, the log so far.
      {"test|frame_log",
       [](Shell& s, const json& a, ShellReply& r) {
         if (a.value("start", false)) {
           start_frame_log(s);
           return ok(r);
         }
         ok(r, take_frame_log());
       }},
      // How the web view draws: "cpu" (no hardware acceleration) or
      // "compositing" (the engine's default).
      {"test|drawing_mode",
       [](Shell& s, const json&, ShellReply& r) {
         const auto policy = webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(s.view));
         ok(r, policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER ? "cpu" : "compositing");
       }},
      {"test|menu_labels",
       [](Shell& s, const json&, ShellReply& r) {
         json labels = json::array();
         for (GList* top = gtk_container_get_children(GTK_CONTAINER(s.menu_bar)); top != nullptr; top = top->next) {
           labels.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(top->data)));
         }
         ok(r, labels);
       }},
  };
  return table;
}

}  // namespace

void run_shell_service(Shell& shell, const std::string& name, const nlohmann::json& args, ShellReply reply) {
  const std::size_t bar = name.find('|');
  const std::string service = bar == std::string::npos ? name : name.substr(0, bar);
  const std::string call = bar == std::string::npos ? "" : name.substr(bar + 1);

  if (shell.options.automation && service == "test") {
    const auto hook = test_hooks().find(name);
    if (hook == test_hooks().end()) return refuse(reply, not_allowed_text(service, call));
    return hook->second(shell, args.is_object() ? args : json::object(), reply);
  }
  if (!shell_call_allowed(*shell.permissions, service, call)) return refuse(reply, not_allowed_text(service, call));
  if (shell.window == nullptr) return refuse(reply, "the window is gone");
  const auto handler = services().find(name);
  if (handler == services().end()) {
    return refuse(reply, service + "." + call + " is not available in this version of VELLOQUINE");
  }
  handler->second(shell, args.is_object() ? args : json::object(), reply);
}

}  // namespace velloquine
