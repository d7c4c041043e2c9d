// velloquine-invoke: the program's commands without a window.
//
// Reads one JSON object a line on standard input and answers each with one
// line on standard output, in order:
//   {"cmd": NAME, "args": VALUE}   calls NAME with the payload VALUE
//   {"cmd": NAME, "raw": BASE64}   calls NAME with a raw-bytes payload
// The answer is {"ok": RESULT} or {"err": TEXT}.
//
// Options: --opened FILE (each target the opener is asked to open is
// appended to FILE as one line), --opener-fails TEXT (every open fails with
// TEXT). {"cmd":"__menu_state"} answers the binder-style items' states.

#include <iostream>
#include <optional>
#include <string>

#include "base64.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "json_text.h"

namespace {

constexpr int kMaxPayloadDepth = 128;

std::string error_line(const std::string& text) { return velloquine::answer_envelope({false, text}); }

std::string answer(const std::string& line, velloquine::HeadlessPlatform& platform, velloquine::AppHandle& app) {
  using namespace velloquine;
  const auto request = parse_json_limited(line, kMaxPayloadDepth + 1);
  if (!request || !request->is_object()) return error_line("each line must be one JSON object");
  const auto cmd = request->find("cmd");
  if (cmd == request->end() || !cmd->is_string()) return error_line("the line has no \"cmd\" text");
  const std::string name = cmd->get<std::string>();
  if (name == "__menu_state") return answer_envelope({true, platform.menu_state()});

  CommandPayload payload;
  if (const auto raw = request->find("raw"); raw != request->end()) {
    if (!raw->is_string()) return error_line("\"raw\" must be a Base64 text");
    auto bytes = decode_base64_strict(raw->get<std::string>());
    if (!bytes) return error_line(bytes.error());
    payload = raw_payload(std::move(*bytes));
  } else if (const auto args = request->find("args"); args != request->end()) {
    payload = json_payload(*args);
  } else {
    payload = json_payload(nlohmann::json::object());
  }

  const auto reply = run_command(name, payload, app);
  if (!reply) return error_line(command_not_found_text(name));
  return answer_envelope(*reply);
}

}  // namespace

int main(int argc, char** argv) {
  std::string opened_log;
  std::optional<std::string> opener_failure;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--opened" && i + 1 < argc) {
      opened_log = argv[++i];
    } else if (option == "--opener-fails" && i + 1 < argc) {
      opener_failure = argv[++i];
    } else {
      std::cerr << "usage: velloquine-invoke [--opened FILE] [--opener-fails TEXT] < calls\n";
      return 2;
    }
  }
  velloquine::HeadlessPlatform platform(opened_log, opener_failure);
  velloquine::AppHandle app{platform};
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << answer(line, platform, app) << '\n' << std::flush;
  }
  return 0;
}
