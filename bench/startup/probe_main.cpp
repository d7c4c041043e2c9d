// The program itself for the start-up benchmark: it reports when its page
// has loaded and quits.

#include "app_context.h"
#include "load_report.h"
#include "shell.h"

int main() {
  velloquine::the_shell().on_view_created = report_when_loaded;
  velloquine::run_app(/*automation=*/false);
}
