#pragma once
// The end-to-end build's additions to the shell: WebDriver may drive the
// web view, the page's calls "test|…" reach the native menus and dialogs,
// the next file dialog can be answered unseen, and the typing benchmark's
// frame log hears of every redraw. Linked into velloquine-e2e alone.

#include "shell.h"

namespace velloquine {

// Sets the shell's hooks (shell.h); called before the window is made.
void attach_test_hooks(Shell& shell);

}  // namespace velloquine
