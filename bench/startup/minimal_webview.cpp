// The baseline of the start-up benchmark: the smallest WebKitGTK window,
// loading a one-line page.

#include <gtk/gtk.h>

#include "load_report.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  report_when_drawn(view, "p");
  webkit_web_view_load_html(view, "<p>VELLOQUINE</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
