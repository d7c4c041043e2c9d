// The file dialogs service, shown as the desktop's own file choosers.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell_services.h"

namespace velloquine {
namespace {

// The file dialogs: open and save, with filters and a default path.
struct DialogJob {
  // The reference made with the chooser, held while the dialog is up and released in
  // finish_dialog.
  GtkFileChooserNative* chooser;
  ShellReply reply;
};

// Runs when the writer closes the dialog, long after run_file_dialog has returned. It answers the
// page, then releases the chooser and the job, so the job must not be used after it.
void finish_dialog(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  // Stays null when the dialog is cancelled or gives no local path, so the page gets a successful
  // answer of null and not a failure.
  json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      answer = file;
      g_free(file);
    }
  }
  ok(job->reply, answer);
  g_object_unref(job->chooser);
  delete job;
}

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// What the page asks of a dialog: {title, filters: [{name, extensions}],
// defaultPath}, each of them optional.
struct DialogRequest {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
};

// Both the name and the list of extensions are required here; the first part that is missing or of
// the wrong kind ends the reading with its own failure.
Outcome<FileFilter> read_filter(const ServiceArg& arg) {
  if (auto map = arg.map(); !map) return map.failure();
  auto name = arg.field("name").text();
  if (!name) return name.failure();
  const ServiceArg extensions = arg.field("extensions");
  // Checked to be a list before the loop, which takes its length from it and so asks only for
  // items that exist.
  const auto list = extensions.sequence();
  if (!list) return list.failure();
  FileFilter filter{std::move(*name), {}};
  for (std::size_t i = 0; i < (*list)->size(); ++i) {
    auto extension = extensions.item(i).text();
    if (!extension) return extension.failure();
    filter.extensions.push_back(std::move(*extension));
  }
  return filter;
}

Outcome<DialogRequest> read_dialog_request(const ServiceArgs& args) {
  DialogRequest request;
  auto title = args["title"].optional_text();
  if (!title) return title.failure();
  request.title = std::move(*title);
  const ServiceArg filters = args["filters"];
  // Filters left out give an empty list, and the chooser then gets no filter; filters that are
  // given must all read well, or the whole request fails.
  if (!filters.absent()) {
    const auto list = filters.sequence();
    if (!list) return list.failure();
    for (std::size_t i = 0; i < (*list)->size(); ++i) {
      auto filter = read_filter(filters.item(i));
      if (!filter) return filter.failure();
      request.filters.push_back(std::move(*filter));
    }
  }
  auto default_path = args["defaultPath"].optional_text();
  if (!default_path) return default_path.failure();
  request.default_path = std::move(*default_path);
  return request;
}

// Shows the chooser without waiting for it: on success the reply moves into the job and is
// answered by finish_dialog, while a bad request is refused right here.
void run_file_dialog(Shell& shell, const ServiceArgs& args, ShellReply& reply, bool saving) {
  const auto request = read_dialog_request(args);
  if (!request) return refuse(reply, request.error());
  // The hook comes after the arguments are read, so a malformed request is refused with or without
  // it. When it returns true, no chooser is made.
  if (shell.hooks.answer_dialog != nullptr && shell.hooks.answer_dialog(reply)) return;
  const bool titled = request->title && !request->title->empty();
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      titled ? request->title->c_str() : nullptr, GTK_WINDOW(shell.window),
      saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);

  for (const FileFilter& filter : request->filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // The page gives extensions without their dot: "png" becomes the pattern "*.png".
      const std::string pattern = "*." + extension;
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    // The chooser takes over the new filter's floating reference, so it is not released here.
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), gtk_filter);
  }

  const std::string default_path = request->default_path.value_or("");
  if (!default_path.empty()) {
    // An existing folder is opened as it is. Any other path is split: "/home/me/a.txt" gives the
    // folder "/home/me" and the name "a.txt".
    if (g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), default_path.c_str());
    } else {
      char* folder = g_path_get_dirname(default_path.c_str());
      char* name = g_path_get_basename(default_path.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
      // Saving only suggests the name, as the file need not exist yet, and does so even when the
      // folder was not found; opening selects the file itself.
      if (saving) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name);
      else gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), default_path.c_str());
      g_free(folder);
      g_free(name);
    }
  }
  // From here the job owns the reply, so the caller's reply is spent. The job must be connected
  // before the dialog is shown, for finish_dialog to get the response.
  auto* job = new DialogJob{chooser, std::move(reply)};
  g_signal_connect(chooser, "response", G_CALLBACK(finish_dialog), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

const std::map<std::string, Handler>& dialog_calls() {
  static const std::map<std::string, Handler> table = {
      {"dialog|open", [](Shell& s, const ServiceArgs& a, ShellReply& r) { run_file_dialog(s, a, r, false); }},
      {"dialog|save", [](Shell& s, const ServiceArgs& a, ShellReply& r) { run_file_dialog(s, a, r, true); }},
  };
  return table;
}

}  // namespace velloquine
