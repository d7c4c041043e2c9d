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
// reached}], frames: [{start, end}]}, every time in milliseconds of the
// wall clock (the page's performance.timeOrigin + performance.now()).
nlohmann::json take_frame_log();

}  // namespace velloquine
