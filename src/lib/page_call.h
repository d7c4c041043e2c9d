#pragma once
// The page's calls as they arrive: one JSON text {"cmd": NAME, "args": VALUE}
// each. The window's bridge and the benchmarks read them here.

#include <optional>
#include <string>
#include <string_view>

#include "command_args.h"

namespace velloquine {

// The deepest nesting of arrays and objects a call may have (the call's own
// object included).
inline constexpr int kMaxCallDepth = 130;

// Its implicit moves cannot throw: nlohmann::json's move only asserts its invariant.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct PageCall {
  std::string name;
  CommandPayload payload;  // the call's "args", an empty object when it has none
};

// None when the text is not one JSON object with a text under "cmd"; the
// page is then answered "the call could not be read". The text is read with
// the SIMD parser; where that could read it otherwise than the JSON reader
// (or refuses it), the JSON reader reads it.
std::optional<PageCall> read_page_call(std::string_view text);

// The same read by the JSON reader alone: what read_page_call must answer.
std::optional<PageCall> read_page_call_by_json_reader(std::string_view text);

}  // namespace velloquine
