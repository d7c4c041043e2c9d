// The baseline of the start-up benchmark: the smallest WebKitGTK window,
// loading a one-line page. With --marks it also reports where the time went
// (see load_report.h).

#include <gtk/gtk.h>

#include <cstring>

#include "load_report.h"

int main(int argc, char** argv) {
  const bool marks = argc > 1 && std::strcmp(argv[1], "--marks") == 0;
  if (marks) startup_mark("main");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  report_when_drawn(view, "p", marks);
  webkit_web_view_load_html(view, "<p>VELLOQUINE</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
