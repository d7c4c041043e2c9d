// The program itself for the start-up benchmark: it reports when its page
// has drawn the start desk and quits.

#include "app_context.h"
#include "load_report.h"
#include "shell.h"

int main() {
  velloquine::the_shell().on_view_created = [](WebKitWebView* view) { report_when_drawn(view, ".start-desk"); };
  velloquine::run_app(/*automation=*/false);
}
