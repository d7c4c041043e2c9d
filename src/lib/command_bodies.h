#pragma once
// The bodies of the program's commands, each reached from dispatch_command
// once its arguments have been read. A body gives its result as compact JSON
// text or one error text.

#include <optional>
#include <string>

#include "outcome.h"
#include "platform.h"
#include "save_request.h"

namespace velloquine {

using CommandResult = Outcome<std::string>;

// Book files.
CommandResult book_open_command(AppHandle& app, const std::string& path, const std::string& at);
CommandResult book_save_command(AppHandle& app, const std::string& path, const SaveRequest& request);
CommandResult book_create_command(AppHandle& app, const std::string& path, const std::string& state,
                                  const std::string& at, bool replace);

// The recent-notebook list.
CommandResult recent_books_command(AppHandle& app);
CommandResult next_wip_number_command(AppHandle& app);

// Desktop services.
CommandResult default_books_dir_command(AppHandle& app);
CommandResult save_pdf_command(AppHandle& app, const std::string& path, const std::string& base64);
CommandResult send_feedback_command(AppHandle& app, const std::string& address);

// The binder-style menu.
CommandResult set_notebook_menu_command(AppHandle& app, const std::optional<std::string>& style);

// The writing history.
CommandResult book_history_check_command(AppHandle& app, const std::string& path);
CommandResult book_work_record_command(AppHandle& app, const std::string& path);

}  // namespace velloquine
