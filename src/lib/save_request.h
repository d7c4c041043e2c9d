#pragma once
// The `request` argument of book_save: the whole notebook and what changed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "command_args.h"

namespace velloquine {

struct SaveRequest {
  std::string state;                                            // the notebook as JSON text, without pictures
  std::vector<std::pair<std::string, std::string>> add_images;  // picture id → data URL
  std::vector<std::string> remove_images;                       // picture ids
  std::vector<std::string> changes;                             // one change summary each
  std::int64_t pasted = 0;                                      // characters pasted since the last save
  std::string at;                                               // the save's time
};

// Reads a request from a JSON object (members by name, any order, unknown
// ones ignored) or from an array of exactly the six members in order. The
// failure is the reason alone, e.g. "missing field `at`".
Outcome<SaveRequest> read_save_request(const nlohmann::json& value);
// The same, the texts moved out of `value`.
Outcome<SaveRequest> read_save_request(nlohmann::json&& value);

// The record argument `key` of `command`, failing with the whole argument text.
Outcome<SaveRequest> read_save_request_arg(const CommandPayload& payload, std::string_view command,
                                           std::string_view key);
// The same, the texts moved out of the payload (one whose arguments are each
// read once).
Outcome<SaveRequest> take_save_request_arg(CommandPayload& payload, std::string_view command, std::string_view key);

}  // namespace velloquine
