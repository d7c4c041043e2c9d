#pragma once
// Everything the program tells its shell about itself, built once at start.

#include <optional>

#include "drawing_mode.h"
#include "permissions.h"

namespace velloquine {

struct AppContext {
  const PermissionSet* permissions = nullptr;
};

AppContext build_app_context();

// Starts the program: never returns. `drawing` (how the web view draws,
// instead of the machine's choice) is given only by the end-to-end build.
[[noreturn]] void run_app(std::optional<DrawingMode> drawing = std::nullopt);

}  // namespace velloquine
