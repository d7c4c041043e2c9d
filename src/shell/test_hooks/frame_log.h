#pragma once
// What the typing benchmark reads from the end-to-end build: when each key
// press was made on the X server and reached the window, and when each
// frame of the web view was drawn into the window.

#include <nlohmann/json.hpp>

#include "shell.h"

namespace velloquine {

// Forgets what was logged and logs from now on.
void start_frame_log(Shell& shell);

// What was logged since the start, and stops logging: {keys: [{pressed,
// reached}], frames: [{start, end}], damage: [{x, y, width, height,
// parts}]},
// every time in milliseconds of the wall clock (the page's
// performance.timeOrigin + performance.now()); damage is each area of the
// window that the web view asked to have drawn again, in the window's
// pixels, before the shell widens it: its bounds, and as parts the
// rectangles it is made of (a key's line and a scroll bar drawn in one
// frame are two rectangles far apart, each painted on its own).
nlohmann::json take_frame_log();

// Called with each area of the window about to be drawn again.
void log_damage(const cairo_region_t* region);

}  // namespace velloquine
