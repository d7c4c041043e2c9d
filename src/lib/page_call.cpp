#include "page_call.h"

#include "json_text.h"

namespace velloquine {

std::optional<PageCall> read_page_call(std::string_view text) {
  auto call = parse_json_limited(text, kMaxCallDepth);
  if (!call || !call->is_object()) return std::nullopt;
  const auto cmd = call->find("cmd");
  if (cmd == call->end() || !cmd->is_string()) return std::nullopt;
  PageCall read;
  read.name = cmd->get<std::string>();
  const auto args = call->find("args");
  read.payload = json_payload(args != call->end() ? *args : nlohmann::json::object());
  return read;
}

}  // namespace velloquine
