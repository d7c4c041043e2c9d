// Any bytes as a call's payload: read every kind of argument from it, as
// JSON and as raw bytes. Nothing may crash, and every failure is a text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "command_args.h"
#include "json_text.h"
#include "json_value_text.h"
#include "save_request.h"

namespace {

constexpr std::string_view kKeys[] = {"path", "at", "state", "replace", "style", "request", "base64", "address", ""};

void read_everything(const velloquine::CommandPayload& payload) {
  using namespace velloquine;
  for (std::string_view key : kKeys) {
    const auto text = read_string_arg(payload, "book_open", key);
    const auto flag = read_bool_arg(payload, "book_create", key);
    const auto maybe = read_optional_string_arg(payload, "set_notebook_menu", key);
    const auto request = read_save_request_arg(payload, "book_save", key);
    if ((!text && text.error().empty()) || (!flag && flag.error().empty()) || (!maybe && maybe.error().empty()) ||
        (!request && request.error().empty())) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto value = parse_json_limited(text, 128)) {
    (void)describe_json_value(*value);
    (void)compact_json(*value);
    (void)read_save_request(*value);
    read_everything(json_payload(std::move(*value)));
  }
  read_everything(raw_payload(std::string(text)));
  return 0;
}
