#pragma once
// What the shell's own services share: the handler of a call, the replies
// and the reading of the page's arguments (service_args.h). Each service
// keeps its calls in a table of its own; run_shell_service (shell.h) checks
// a call against the permission list and hands it to its service.

#include <functional>
#include <map>
#include <string>

#include "json_text.h"
#include "service_args.h"
#include "shell.h"

namespace velloquine {

// The answers, as JSON values.
using json = nlohmann::json;
// A call's handler. An argument that cannot be read refuses the call with
// its error text before anything is done:
//   const auto url = args["url"].text();
//   if (!url) return refuse(reply, url.error());
using Handler = std::function<void(Shell&, const ServiceArgs&, ShellReply&)>;

// The call's answer: a value (null when none is given), or a refusal with
// its text.
void ok(ShellReply& reply, const json& value = nullptr);
void refuse(ShellReply& reply, std::string text);

json size_json(int width, int height);

// The calls of each service by their full names ("window|set_size").
const std::map<std::string, Handler>& window_calls();  // window_service.cpp
const std::map<std::string, Handler>& event_calls();   // events_service.cpp
const std::map<std::string, Handler>& app_calls();     // app_facts.cpp
const std::map<std::string, Handler>& dialog_calls();  // file_dialogs.cpp
const std::map<std::string, Handler>& opener_calls();  // opener.cpp

}  // namespace velloquine
