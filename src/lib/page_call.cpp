#include "page_call.h"

#include <simdjson.h>
#include <cstring>

#include "json_text.h"

namespace velloquine {

std::optional<PageCall> read_page_call_by_json_reader(std::string_view text) {
  auto call = parse_json_limited(text, kMaxCallDepth);
  if (!call || !call->is_object()) return std::nullopt;
  const auto cmd = call->find("cmd");
  if (cmd == call->end() || !cmd->is_string()) return std::nullopt;
  PageCall read;
  read.name = cmd->get<std::string>();
  const auto args = call->find("args");
  read.payload = json_payload(args != call->end() ? std::move(*args) : nlohmann::json::object());
  return read;
}

namespace {

namespace od = simdjson::ondemand;

// Whether `text` may hold a \u escape of a surrogate: a backslash, "u", "d"
// and one of 8-f. The JSON reader takes such an escape only as a high one
// directly followed by a low one; such calls (the page writes a lone
// surrogate of its text this way) are left to it rather than to the SIMD
// parser's own checks. Any such four characters count, also where the
// backslash is itself escaped: that call is then merely read the slow way.
bool may_escape_surrogate(std::string_view text) {
  const auto surrogate_digit = [](char c) {
    return (c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  const char* p = text.data();
  const char* const end = p + text.size();
  while (end - p >= 4) {
    p = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p - 3)));
    if (p == nullptr) return false;
    if (p[1] == 'u' && (p[2] == 'd' || p[2] == 'D') && surrogate_digit(p[3])) return true;
    ++p;
  }
  return false;
}

bool read_object(od::object& object, int depth, nlohmann::json& out);
bool read_array(od::array& array, int depth, nlohmann::json& out);

// The same tree the JSON reader builds, from what the parser walks. Every
// value is visited, so that the whole text is checked; numbers, true, false
// and null are read by the JSON reader itself from their own text. False
// where the parser fails or the tree would nest too deep.
bool read_value(od::value value, int depth, nlohmann::json& out) {
  od::json_type type;
  if (value.type().get(type)) return false;
  switch (type) {
    case od::json_type::object: {
      od::object object;
      return !value.get_object().get(object) && read_object(object, depth + 1, out);
    }
    case od::json_type::array: {
      od::array array;
      return !value.get_array().get(array) && read_array(array, depth + 1, out);
    }
    case od::json_type::string: {
      std::string_view text;
      if (value.get_string().get(text)) return false;
      out = std::string(text);
      return true;
    }
    default:
      out = nlohmann::json::parse(trim_json_space(value.raw_json_token()), nullptr, /*allow_exceptions=*/false);
      return !out.is_discarded();
  }
}

bool read_object(od::object& object, int depth, nlohmann::json& out) {
  if (depth > kMaxCallDepth) return false;
  out = nlohmann::json::object();
  for (auto result : object) {
    od::field field;
    if (std::move(result).get(field)) return false;
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    nlohmann::json member;
    if (!read_value(field.value(), depth, member)) return false;
    out[std::string(key)] = std::move(member);  // of equal keys the later one stands, as in the reader
  }
  return true;
}

bool read_array(od::array& array, int depth, nlohmann::json& out) {
  if (depth > kMaxCallDepth) return false;
  out = nlohmann::json::array();
  for (auto result : array) {
    od::value element;
    if (std::move(result).get(element)) return false;
    nlohmann::json item;
    if (!read_value(element, depth, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

// The call read with the SIMD parser, or none whenever the JSON reader's
// reading could differ (a text it refuses included): that one is then asked.
std::optional<PageCall> read_call_simd(std::string_view text) {
  if (json_reader_would_misread(text) || may_escape_surrogate(text)) return std::nullopt;
  const simdjson::padded_string input(text.data(), text.size());
  od::parser parser;
  od::document document;
  if (parser.iterate(input).get(document)) return std::nullopt;
  od::object root;
  if (document.get_object().get(root)) return std::nullopt;
  nlohmann::json call;
  if (!read_object(root, 1, call)) return std::nullopt;
  // Nothing may follow the object.
  if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
  const auto cmd = call.find("cmd");
  if (cmd == call.end() || !cmd->is_string()) return std::nullopt;
  PageCall read;
  read.name = std::move(cmd->get_ref<std::string&>());
  const auto args = call.find("args");
  read.payload = json_payload(args != call.end() ? std::move(*args) : nlohmann::json::object());
  return read;
}

}  // namespace

std::optional<PageCall> read_page_call(std::string_view text) {
  if (auto call = read_call_simd(text)) return call;
  return read_page_call_by_json_reader(text);
}

}  // namespace velloquine
