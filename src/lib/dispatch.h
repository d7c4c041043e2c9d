#pragma once
// The one handler of the page's command calls.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "command_args.h"
#include "platform.h"

namespace velloquine {

// A command's answer: on success the result as compact JSON text, on
// failure the error text itself.
struct CommandReply {
  bool ok = false;
  std::string text;
};

using Responder = std::function<void(const CommandReply&)>;

struct CommandCall {
  std::string name;
  CommandPayload payload;
  Responder respond;
  AppHandle* app = nullptr;
};

// Answers the call through its responder and returns true, or returns false
// without answering when the name is none of the program's commands (the
// caller then answers "Command {name} not found").
bool dispatch_command(CommandCall call);

// The same, with the answer as the return value: none for an unknown name.
std::optional<CommandReply> run_command(std::string_view name, const CommandPayload& payload, AppHandle& app);
// The same, the arguments' texts moved out of the payload instead of copied.
std::optional<CommandReply> run_command(std::string_view name, CommandPayload&& payload, AppHandle& app);

std::string command_not_found_text(std::string_view name);

// An answer as the page and the tools receive it: {"ok": RESULT} or
// {"err": TEXT}.
std::string answer_envelope(const CommandReply& reply);

}  // namespace velloquine
