// The file dialogs service, shown as the desktop's own file choosers.

#include <string>
#include <utility>

#include "shell_services.h"

namespace velloquine {
namespace {

// The file dialogs: open and save, with filters and a default path.
struct DialogJob {
  GtkFileChooserNative* chooser;
  ShellReply reply;
};

void finish_dialog(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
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

void run_file_dialog(Shell& shell, const json& args, ShellReply& reply, bool saving) {
  if (shell.next_dialog_answer) {
    const auto answer = *shell.next_dialog_answer;
    shell.next_dialog_answer.reset();
    ok(reply, answer ? json(*answer) : json(nullptr));
    return;
  }
  const std::string title = text_arg(args, "title");
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), GTK_WINDOW(shell.window),
      saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);

  for (const auto& filter : args.value("filters", json::array())) {
    if (!filter.is_object()) continue;
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.value("name", "").c_str());
    for (const auto& extension : filter.value("extensions", json::array())) {
      if (!extension.is_string()) continue;
      const std::string pattern = "*." + extension.get<std::string>();
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), gtk_filter);
  }

  const std::string default_path = text_arg(args, "defaultPath");
  if (!default_path.empty()) {
    if (g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), default_path.c_str());
    } else {
      char* folder = g_path_get_dirname(default_path.c_str());
      char* name = g_path_get_basename(default_path.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
      if (saving) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name);
      else gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), default_path.c_str());
      g_free(folder);
      g_free(name);
    }
  }
  auto* job = new DialogJob{chooser, std::move(reply)};
  g_signal_connect(chooser, "response", G_CALLBACK(finish_dialog), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

const std::map<std::string, Handler>& dialog_calls() {
  static const std::map<std::string, Handler> table = {
      {"dialog|open", [](Shell& s, const json& a, ShellReply& r) { run_file_dialog(s, a, r, false); }},
      {"dialog|save", [](Shell& s, const json& a, ShellReply& r) { run_file_dialog(s, a, r, true); }},
  };
  return table;
}

}  // namespace velloquine
