#pragma once
// Reading a command's named arguments from the call's payload. Every failure
// comes back as the whole error text of the call:
//   "invalid args `{key}` for command `{command}`: {reason}".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"

namespace velloquine {

// What a page call carries: a JSON value (the page always sends an object of
// named arguments) or raw bytes (never sent by the page).
// Its implicit moves cannot throw: nlohmann::json's move only asserts its invariant.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct CommandPayload {
  bool is_raw = false;
  nlohmann::json json;
  std::string raw;
};

CommandPayload json_payload(nlohmann::json value);
CommandPayload raw_payload(std::string bytes);

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);
// The whole text for a required argument that the payload lacks.
std::string missing_key_text(std::string_view command, std::string_view key);
std::string invalid_type_reason(const nlohmann::json& found, std::string_view wanted);

// The value under `key`, or the reason why there is none; `nullptr` when the
// key is absent from a JSON payload.
struct ArgLookup {
  const nlohmann::json* value = nullptr;
  std::optional<std::string> raw_failure;
};
ArgLookup look_up_arg(const CommandPayload& payload, std::string_view command, std::string_view key);

Outcome<std::string> read_string_arg(const CommandPayload& payload, std::string_view command, std::string_view key);
Outcome<bool> read_bool_arg(const CommandPayload& payload, std::string_view command, std::string_view key);
Outcome<std::optional<std::string>> read_optional_string_arg(const CommandPayload& payload, std::string_view command,
                                                             std::string_view key);

// The same as read_string_arg, the text moved out of the payload instead of
// copied: for a payload whose arguments are each read once.
Outcome<std::string> take_string_arg(CommandPayload& payload, std::string_view command, std::string_view key);

}  // namespace velloquine
