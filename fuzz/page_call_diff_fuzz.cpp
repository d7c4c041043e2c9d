// The page's call read with the SIMD parser against the JSON reader alone:
// for any bytes both refuse the call, or both give the same name and the same
// arguments, value by value, each number of the same class and bits.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "page_call.h"

namespace {

using nlohmann::json;

bool same(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), k = b.begin(); i != a.end(); ++i, ++k) {
        if (i.key() != k.key() || !same(*i, *k)) return false;
      }
      return true;
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
      }
      return true;
    }
    case json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fast = read_page_call(text);
  const auto reference = read_page_call_by_json_reader(text);
  if (fast.has_value() != reference.has_value()) std::abort();
  if (!fast) return 0;
  if (fast->name != reference->name || fast->payload.is_raw || reference->payload.is_raw ||
      !same(fast->payload.json, reference->payload.json)) {
    std::abort();
  }
  return 0;
}
