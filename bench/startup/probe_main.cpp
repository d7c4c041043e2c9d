// The program itself for the start-up benchmark: it reports when its page
// has drawn the start desk and quits. With --marks it also reports where
// the time went (see load_report.h).

#include <cstring>

#include "app_context.h"
#include "load_report.h"
#include "shell.h"

namespace {
bool g_marks = false;
}

int main(int argc, char** argv) {
  g_marks = argc > 1 && std::strcmp(argv[1], "--marks") == 0;
  if (g_marks) startup_mark("main");
  velloquine::the_shell().on_view_created = [](WebKitWebView* view) { report_when_drawn(view, ".start-desk", g_marks); };
  velloquine::run_app(/*automation=*/false);
}
