#include "frame_log.h"

#include <cstdint>
#include <vector>

namespace velloquine {
namespace {

struct KeySeen {
  guint32 server_time = 0;
  guint16 keycode = 0;
  double pressed = 0;  // on the X server's clock, moved to the wall clock
  double reached = 0;  // when GTK first handed it to the window
};

struct Frame {
  double start = 0;
  double end = 0;
};

// An area asked to be drawn again: its bounds, and the rectangles it is
// made of, which the web view painted each on its own.
struct Damage {
  cairo_rectangle_int_t bounds{};
  std::vector<cairo_rectangle_int_t> parts;
};

struct FrameLog {
  bool connected = false;
  bool on = false;
  std::vector<KeySeen> keys;
  std::vector<Frame> frames;
  std::vector<Damage> damage;
  double frame_start = 0;
};

FrameLog& the_log() {
  static FrameLog log;
  return log;
}

double wall_ms() { return static_cast<double>(g_get_real_time()) / 1000.0; }

// The X server stamps its events with its monotonic clock in milliseconds,
// 32 bits wide; GLib's monotonic clock is the same clock.
double pressed_on_wall_clock(guint32 server_time) {
  const gint64 now_us = g_get_monotonic_time();
  const auto now_ms = static_cast<guint32>(now_us / 1000);
  const guint32 age_ms = now_ms - server_time;
  return wall_ms() - static_cast<double>(age_ms) - static_cast<double>(now_us % 1000) / 1000.0;
}

// A key the page left unhandled comes back to the window from the web
// view: it is logged once, when it first came.
gboolean on_key(GtkWidget*, GdkEventKey* key, gpointer) {
  FrameLog& log = the_log();
  if (!log.on || key->send_event != FALSE) return FALSE;
  for (const KeySeen& seen : log.keys) {
    if (seen.server_time == key->time && seen.keycode == key->hardware_keycode) return FALSE;
  }
  log.keys.push_back({key->time, key->hardware_keycode, pressed_on_wall_clock(key->time), wall_ms()});
  return FALSE;
}

gboolean on_draw_start(GtkWidget*, cairo_t*, gpointer) {
  the_log().frame_start = wall_ms();
  return FALSE;
}

gboolean on_draw_end(GtkWidget*, cairo_t*, gpointer) {
  FrameLog& log = the_log();
  if (log.on) log.frames.push_back({log.frame_start, wall_ms()});
  return FALSE;
}

}  // namespace

void start_frame_log(Shell& shell) {
  FrameLog& log = the_log();
  if (!log.connected && shell.window != nullptr && shell.view != nullptr) {
    g_signal_connect(shell.window, "key-press-event", G_CALLBACK(on_key), nullptr);
    g_signal_connect(shell.view, "draw", G_CALLBACK(on_draw_start), nullptr);
    g_signal_connect_after(shell.view, "draw", G_CALLBACK(on_draw_end), nullptr);
    log.connected = true;
  }
  log.keys.clear();
  log.frames.clear();
  log.damage.clear();
  log.on = true;
}

nlohmann::json take_frame_log() {
  FrameLog& log = the_log();
  log.on = false;
  nlohmann::json keys = nlohmann::json::array();
  for (const KeySeen& key : log.keys) keys.push_back({{"pressed", key.pressed}, {"reached", key.reached}});
  nlohmann::json frames = nlohmann::json::array();
  for (const Frame& frame : log.frames) frames.push_back({{"start", frame.start}, {"end", frame.end}});
  nlohmann::json damage = nlohmann::json::array();
  const auto rectangle = [](const cairo_rectangle_int_t& area) {
    return nlohmann::json{{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}};
  };
  for (const Damage& area : log.damage) {
    nlohmann::json entry = rectangle(area.bounds);
    nlohmann::json parts = nlohmann::json::array();
    for (const cairo_rectangle_int_t& part : area.parts) parts.push_back(rectangle(part));
    entry["parts"] = parts;
    damage.push_back(entry);
  }
  log.keys.clear();
  log.frames.clear();
  log.damage.clear();
  return {{"keys", keys}, {"frames", frames}, {"damage", damage}};
}

void log_damage(const cairo_region_t* region) {
  FrameLog& log = the_log();
  if (!log.on) return;
  Damage area;
  cairo_region_get_extents(region, &area.bounds);
  const int count = cairo_region_num_rectangles(region);
  for (int i = 0; i < count; i++) {
    cairo_rectangle_int_t part{};
    cairo_region_get_rectangle(region, i, &part);
    area.parts.push_back(part);
  }
  log.damage.push_back(area);
}

}  // namespace velloquine
