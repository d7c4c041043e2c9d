#pragma once
// Everything the program tells its shell about itself, built once at start.

#include "permissions.h"

namespace velloquine {

struct AppContext {
  const PermissionSet* permissions = nullptr;
};

AppContext build_app_context();

// Starts the program: never returns. `automation` is set only by the
// end-to-end build.
[[noreturn]] void run_app(bool automation);

}  // namespace velloquine
