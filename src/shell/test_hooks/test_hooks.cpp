// The test hooks, and what they read: where the page stands on the screen,
// the colours shown at its points, the menus' texts. They answer the page's
// calls "test|…" in the end-to-end build, which alone links them.

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "automation.h"
#include "frame_log.h"
#include "shell_services.h"
#include "test_hooks.h"

namespace velloquine {
namespace {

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
  GdkPixbuf* area =
      right >= left ? gdk_pixbuf_get_from_window(root, left, top, right - left + 1, bottom - top + 1) : nullptr;
  json colours = json::array();
  for (const auto& at : on_screen) {
    if (!at || area == nullptr) {
      colours.push_back(nullptr);
      continue;
    }
    const guchar* row =
        gdk_pixbuf_read_pixels(area) + static_cast<std::size_t>(at->second - top) * gdk_pixbuf_get_rowstride(area);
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
    std::memcpy(&pixel,
                data_start + static_cast<std::size_t>(at->second) * stride + static_cast<std::size_t>(at->first) * 4,
                sizeof pixel);
    colours.push_back({(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff});
  }
  cairo_surface_destroy(picture);
  ok(job->reply, colours);
}

void page_pixels(Shell& shell, const json& points, ShellReply& reply) {
  auto* job = new PagePixelsJob{points, std::move(reply)};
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
  if (shell.about_item != nullptr && shell.about_box == nullptr)
    gtk_menu_item_activate(GTK_MENU_ITEM(shell.about_item));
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

// The menus shown outside the menu bar (the web view's right-click menu):
// each one's items as shown, null for a separator.
json popup_menu_texts() {
  json menus = json::array();
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->data));
    if (child == nullptr || !GTK_IS_MENU(child) || !gtk_widget_get_mapped(child)) continue;
    if (gtk_menu_get_attach_widget(GTK_MENU(child)) != nullptr &&
        GTK_IS_MENU_ITEM(gtk_menu_get_attach_widget(GTK_MENU(child)))) {
      continue;  // a submenu of the menu bar
    }
    json entries = json::array();
    GList* items = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* item = items; item != nullptr; item = item->next) {
      if (GTK_IS_SEPARATOR_MENU_ITEM(item->data)) {
        entries.push_back(nullptr);
        continue;
      }
      json texts = json::array();
      shown_texts(GTK_WIDGET(item->data), texts);
      entries.push_back(texts.empty() ? json("") : texts[0]);
    }
    g_list_free(items);
    menus.push_back(entries);
  }
  g_list_free(windows);
  return menus;
}

// The answer the next file dialog gives unseen: a path, or none to cancel.
std::optional<std::optional<std::string>> g_next_dialog_answer;

bool answer_dialog_unseen(ShellReply& reply) {
  if (!g_next_dialog_answer) return false;
  const auto answer = *g_next_dialog_answer;
  g_next_dialog_answer.reset();
  ok(reply, answer ? json(*answer) : json(nullptr));
  return true;
}

// Points given as a sequence of [x, y] (a point that is not one shows as null).
Outcome<json> points_arg(const ServiceArgs& args) {
  const auto points = args["points"].sequence();
  if (!points) return points.failure();
  return **points;
}

// Hooks of the end-to-end build only: what a person would do with the
// native menus and dialogs, which WebDriver cannot reach.
const std::map<std::string, Handler>& test_hooks() {
  static const std::map<std::string, Handler> table = {
      {"test|choose_menu",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto id = a["id"].text();
         if (!id) return refuse(r, id.error());
         if (s.menu_items.count(*id) == 0) return refuse(r, "no menu item " + *id);
         ok(r);
         g_idle_add(activate_item_later, new std::string(*id));
       }},
      {"test|answer_next_dialog",
       [](Shell&, const ServiceArgs& a, ShellReply& r) {
         auto path = a["path"].optional_text();
         if (!path) return refuse(r, path.error());
         g_next_dialog_answer = std::move(*path);
         ok(r);
       }},
      {"test|menu_state",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         nlohmann::ordered_json state = nlohmann::ordered_json::object();
         for (const auto& [id, item] : s.style_items) {
           state[id] = {{"enabled", gtk_widget_get_sensitive(GTK_WIDGET(item)) == TRUE},
                        {"checked", gtk_check_menu_item_get_active(item) == TRUE}};
         }
         r({true, compact_json(state)});
       }},
      {"test|open_menu",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto label = a["label"].text();
         if (!label) return refuse(r, label.error());
         GtkWidget* item = top_menu_item(s, *label);
         if (item == nullptr) return refuse(r, "no menu " + *label);
         gtk_menu_shell_select_item(GTK_MENU_SHELL(s.menu_bar), item);
         GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
         if (menu == nullptr || !gtk_widget_get_mapped(menu)) return refuse(r, "the menu did not open");
         ok(r, page_rect(s, menu));
       }},
      {"test|close_menus",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         gtk_menu_shell_deactivate(GTK_MENU_SHELL(s.menu_bar));
         ok(r);
       }},
      {"test|open_about",
       [](Shell&, const ServiceArgs&, ShellReply& r) {
         ok(r);
         g_idle_add(show_about_later, nullptr);
       }},
      {"test|about_box",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         if (s.about_box == nullptr || !gtk_widget_get_mapped(s.about_box)) return ok(r);
         GtkAboutDialog* about = GTK_ABOUT_DIALOG(s.about_box);
         GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
         const char* icon_name = gtk_about_dialog_get_logo_icon_name(about);
         ok(r, {{"rect", page_rect(s, s.about_box)},
                {"logo",
                 logo != nullptr ? size_json(gdk_pixbuf_get_width(logo), gdk_pixbuf_get_height(logo)) : json(nullptr)},
                {"logoIconName", icon_name != nullptr ? json(icon_name) : json(nullptr)}});
       }},
      {"test|close_about",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         if (s.about_box != nullptr) gtk_dialog_response(GTK_DIALOG(s.about_box), GTK_RESPONSE_CLOSE);
         ok(r);
       }},
      {"test|menu_texts", [](Shell& s, const ServiceArgs&, ShellReply& r) { ok(r, menu_texts(s)); }},
      {"test|popup_menus", [](Shell&, const ServiceArgs&, ShellReply& r) { ok(r, popup_menu_texts()); }},
      {"test|screen_pixels",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto points = points_arg(a);
         if (!points) return refuse(r, points.error());
         ok(r, screen_pixels(s, *points));
       }},
      {"test|page_pixels",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto points = points_arg(a);
         if (!points) return refuse(r, points.error());
         page_pixels(s, *points, r);
       }},
      // Moves the display's own pointer to a point in the page's coordinates
      // (or off the page): where it rests decides what shows its hover look
      // once a menu or dialog that covered it has gone.
      {"test|move_pointer",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto x = a["x"].number();
         if (!x) return refuse(r, x.error());
         const auto y = a["y"].number();
         if (!y) return refuse(r, y.error());
         const auto at = page_point(json::array({*x, *y}));
         if (!at) return refuse(r, "no point to move the pointer to");
         const auto [page_x, page_y] = page_origin(s);
         GdkDisplay* display = gdk_display_get_default();
         gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)),
                         gdk_display_get_default_screen(display), page_x + at->first, page_y + at->second);
         gdk_display_flush(display);
         ok(r);
       }},
      // Where the page's (0, 0) is on the screen, for the tests' own X
      // pointer (xdotool), which goes by the screen's pixels.
      {"test|page_origin",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         const auto [x, y] = page_origin(s);
         ok(r, {{"x", x}, {"y", y}});
       }},
      {"test|screenshot",
       [](Shell&, const ServiceArgs& a, ShellReply& r) {
         const auto path = a["path"].text();
         if (!path) return refuse(r, path.error());
         GdkWindow* root = gdk_get_default_root_window();
         GdkPixbuf* shot =
             gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
         GError* error = nullptr;
         const bool saved = shot != nullptr && gdk_pixbuf_save(shot, path->c_str(), "png", &error, nullptr);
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
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         json languages = json::array();
         const gchar* const* loaded = webkit_web_context_get_spell_checking_languages(s.context);
         for (std::size_t i = 0; loaded != nullptr && loaded[i] != nullptr; ++i) languages.push_back(loaded[i]);
         ok(r,
            {{"enabled", webkit_web_context_get_spell_checking_enabled(s.context) == TRUE}, {"languages", languages}});
       }},
      // For the typing benchmark: {start: true} begins a log of key presses
      // and of the web view's frames; without it, the log so far.
      {"test|frame_log",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto start = a["start"].optional_boolean();
         if (!start) return refuse(r, start.error());
         if (start->value_or(false)) {
           start_frame_log(s);
           return ok(r);
         }
         ok(r, take_frame_log());
       }},
      // How the web view draws: "cpu" (no hardware acceleration) or
      // "compositing" (the engine's default).
      {"test|drawing_mode",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         const auto policy = webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(s.view));
         ok(r, policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER ? "cpu" : "compositing");
       }},
      // For the reopening benchmark: what the C allocator of this process
      // holds, in bytes: "inUse" by live allocations, "held" from the system
      // (in use, free in its arenas, and its own mappings).
      {"test|malloc_figures",
       [](Shell&, const ServiceArgs&, ShellReply& r) {
         const struct mallinfo2 figures = mallinfo2();
         ok(r, {{"inUse", figures.uordblks + figures.hblkhd}, {"held", figures.arena + figures.hblkhd}});
       }},
      {"test|menu_labels",
       [](Shell& s, const ServiceArgs&, ShellReply& r) {
         json labels = json::array();
         for (GList* top = gtk_container_get_children(GTK_CONTAINER(s.menu_bar)); top != nullptr; top = top->next) {
           labels.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(top->data)));
         }
         ok(r, labels);
       }},
  };
  return table;
}

bool answer_test_call(Shell& shell, const std::string& name, const json& args, ShellReply& reply) {
  constexpr std::string_view kService = "test|";
  if (name.rfind(kService, 0) != 0) return false;
  const auto hook = test_hooks().find(name);
  if (hook == test_hooks().end()) {
    refuse(reply, not_allowed_text("test", std::string_view(name).substr(kService.size())));
  } else {
    hook->second(shell, ServiceArgs(name, args), reply);
  }
  return true;
}

}  // namespace

void attach_test_hooks(Shell& shell) {
  shell.hooks.make_view = make_driven_view;
  shell.hooks.answer_call = answer_test_call;
  shell.hooks.answer_dialog = answer_dialog_unseen;
  shell.hooks.saw_damage = log_damage;
}

}  // namespace velloquine
