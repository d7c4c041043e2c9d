// Commands whose bodies are still to come answer with a clear text, so the
// page and the tools see a refusal rather than a silent success.

#include "command_bodies.h"

namespace velloquine {
namespace {

Failure not_built_yet(const char* command) {
  return fail(std::string(command) + " is not built yet in this version of VELLOQUINE");
}

}  // namespace

CommandResult default_books_dir_command(AppHandle&) { return not_built_yet("default_books_dir"); }
CommandResult save_pdf_command(AppHandle&, const std::string&, const std::string&) { return not_built_yet("save_pdf"); }
CommandResult send_feedback_command(AppHandle&, const std::string&) { return not_built_yet("send_feedback"); }
CommandResult set_notebook_menu_command(AppHandle&, const std::optional<std::string>&) {
  return not_built_yet("set_notebook_menu");
}

}  // namespace velloquine
