// The program as the end-to-end tests drive it: WebDriver automation is
// allowed and the test hooks answer. Never shipped.
//   velloquine-e2e [--drawing=cpu|--drawing=compositing]
// makes the web view draw that way, whatever the machine would choose, so
// that the tests can run in both drawing modes on any machine.

#include <cstring>
#include <optional>

#include "app_context.h"
#include "test_hooks.h"

int main(int argc, char** argv) {
  std::optional<velloquine::DrawingMode> drawing;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--drawing=cpu") == 0) drawing = velloquine::DrawingMode::kCpu;
    if (std::strcmp(argv[i], "--drawing=compositing") == 0) drawing = velloquine::DrawingMode::kEngineDefault;
  }
  velloquine::attach_test_hooks(velloquine::the_shell());
  velloquine::run_app(drawing);
}
