// Development helper: renders a page in WebKitGTK, the program's own web
// engine, and writes a PNG of the whole document.
//
//   page-snapshot URL OUT.png [WIDTH HEIGHT]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Drives one page load through the GTK main loop as a chain of callbacks: main starts the load and
// blocks, on_load arms a timer, take_snapshot requests the picture, and on_snapshot writes it and
// ends the loop. The window carries the view and the Job as named data, so one pointer serves the
// timer. The Job lives on main's stack, which holds because main stays in gtk_main until
// on_snapshot quits it.
struct Job {
  std::string out;
  // Starts as failure, so only a PNG written successfully makes the exit code 0.
  int status = 1;
};

void on_snapshot(GObject* view, GAsyncResult* result, gpointer data) {
  auto* job = static_cast<Job*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (surface == nullptr) {
    std::fprintf(stderr, "page-snapshot: %s\n", error != nullptr ? error->message : "no snapshot");
  } else {
    job->status = cairo_surface_write_to_png(surface, job->out.c_str()) == CAIRO_STATUS_SUCCESS ? 0 : 1;
    cairo_surface_destroy(surface);
  }
  // Reached on failure too; otherwise main would never return from gtk_main.
  gtk_main_quit();
}

gboolean take_snapshot(gpointer data) {
  auto* view = static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(data), "view"));
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               on_snapshot, g_object_get_data(G_OBJECT(data), "job"));
  // Makes the timer fire once per arming instead of every 1500 ms.
  return G_SOURCE_REMOVE;
}

void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
  // Give fonts and pictures a moment after the load event.
  if (event == WEBKIT_LOAD_FINISHED) g_timeout_add(1500, take_snapshot, window);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: page-snapshot URL OUT.png [WIDTH HEIGHT]\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  Job job{argv[2]};
  // Sizes count only as a pair: given WIDTH alone, argc is 4 and 1400 by 900 is used.
  const int width = argc > 4 ? std::atoi(argv[3]) : 1400;
  const int height = argc > 4 ? std::atoi(argv[4]) : 900;
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Lets a page loaded from a file URL read other local files, which WebKit blocks by default.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, TRUE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_object_set_data(G_OBJECT(window), "view", view);
  g_object_set_data(G_OBJECT(window), "job", &job);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), window);
  webkit_web_view_load_uri(view, argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return job.status;
}
