#pragma once
// What the shell's own services share: the handler of a call, the replies
// and the reading of the page's arguments. Each service keeps its calls in
// a table of its own; run_shell_service (shell.h) checks a call against the
// permission list and hands it to its service.

#include <functional>
#include <map>
#include <string>

#include "json_text.h"
#include "shell.h"

namespace velloquine {

// The page's arguments and the answers, as JSON values.
using json = nlohmann::json;
using Handler = std::function<void(Shell&, const json&, ShellReply&)>;

// The call's answer: a value (null when none is given), or a refusal with
// its text.
void ok(ShellReply& reply, const json& value = nullptr);
void refuse(ShellReply& reply, std::string text);

// The text argument `key`, or the empty text when it is missing or not a
// text.
std::string text_arg(const json& args, const char* key);

json size_json(int width, int height);

// The calls of each service by their full names ("window|set_size").
const std::map<std::string, Handler>& window_calls();  // window_service.cpp
const std::map<std::string, Handler>& event_calls();   // events_service.cpp
const std::map<std::string, Handler>& app_calls();     // app_facts.cpp
const std::map<std::string, Handler>& dialog_calls();  // file_dialogs.cpp
const std::map<std::string, Handler>& opener_calls();  // opener.cpp
// The end-to-end build's hooks ("test|choose_menu"), test_hooks.cpp.
const std::map<std::string, Handler>& test_hooks();

}  // namespace velloquine
