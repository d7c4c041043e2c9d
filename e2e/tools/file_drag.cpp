// A file manager's drag, for the end-to-end tests: a small window that,
// pressed and dragged with the mouse, drags the files it was given the way
// file managers offer them over X: a list of file:// links (text/uri-list,
// percent-encoded, each line ended by CR LF), and as text the files' paths,
// one a line.
//
//   file-drag X Y FILE...
//
// puts its 160 × 160 window at X, Y on the screen. A FILE with a scheme
// ("file://host/…", "https://…") is offered as the link it is. On standard
// output it says "ready" once the window is shown, "gave TYPE" each time
// the drop target takes the files as TYPE, and then "dropped" or "failed
// REASON" when the drag ends.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum Offer : guint { kUriList, kText };

std::vector<std::string> uris;
std::vector<std::string> paths;
bool failed = false;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void give_files(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint offer, guint, gpointer) {
  std::string text;
  if (offer == kUriList) {
    for (const std::string& uri : uris) text += uri + "\r\n";
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, reinterpret_cast<const guchar*>(text.data()),
                           static_cast<gint>(text.size()));
  } else {
    for (const std::string& path : paths) text += path + "\n";
    gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
  }
  say(std::string("gave ") + gdk_atom_name(gtk_selection_data_get_target(data)));
}

gboolean on_failed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer) {
  static const char* const kReasons[] = {"success",         "no-target",   "user-cancelled",
                                         "timeout-expired", "grab-broken", "error"};
  failed = true;
  say(std::string("failed ") + (result >= 0 && result <= GTK_DRAG_RESULT_ERROR ? kReasons[result] : "unknown"));
  return TRUE;  // no animation of the icon flying back
}

void on_end(GtkWidget*, GdkDragContext*, gpointer) {
  if (!failed) say("dropped");
  failed = false;
}

void on_shown(GtkWidget*, GdkEvent*, gpointer) { say("ready"); }

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: file-drag X Y FILE...\n");
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    // A link (anything with a scheme) is offered as it is given.
    gchar* scheme = g_uri_parse_scheme(argv[i]);
    if (scheme != nullptr) {
      uris.emplace_back(argv[i]);
      paths.emplace_back(argv[i]);
      g_free(scheme);
      continue;
    }
    gchar* absolute = g_canonicalize_filename(argv[i], nullptr);
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(absolute, nullptr, &error);
    if (uri == nullptr) {
      std::fprintf(stderr, "file-drag: %s\n", error->message);
      return 2;
    }
    uris.emplace_back(uri);
    paths.emplace_back(absolute);
    g_free(uri);
    g_free(absolute);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "file-drag");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("files"));
  gtk_container_add(GTK_CONTAINER(window), box);

  // The link list first, as file managers list it; the text after it.
  GtkTargetList* offers = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add(offers, gdk_atom_intern_static_string("text/uri-list"), 0, kUriList);
  gtk_target_list_add_text_targets(offers, kText);
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
  gtk_drag_source_set_target_list(box, offers);
  gtk_target_list_unref(offers);

  g_signal_connect(box, "drag-data-get", G_CALLBACK(give_files), nullptr);
  g_signal_connect(box, "drag-failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(box, "drag-end", G_CALLBACK(on_end), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(on_shown), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
