// The program itself for the start-up benchmark: it reports when its page
// has drawn the start desk and quits. With --marks it also reports where
// the time went (see load_report.h).

#include <cstring>
#include <string>

#include "app_context.h"
#include "load_report.h"
#include "shell.h"

namespace {
bool g_marks = false;
}

int main(int argc, char** argv) {
  g_marks = argc > 1 && std::strcmp(argv[1], "--marks") == 0;
  if (g_marks) startup_mark("main");
  velloquine::the_shell().on_view_created = [](WebKitWebView* view) {
    report_when_drawn(view, ".start-desk", g_marks);
  };
  if (g_marks) {
    velloquine::the_shell().on_asset_request = [](const char* path) {
      const std::string name = std::string("asked for ") + path;
      startup_mark(name.c_str());
    };
  }
  velloquine::run_app();
}
