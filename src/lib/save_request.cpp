/*
 * Turns a JSON value into a SaveRequest, or into a text saying why it cannot be one. The value is
 * dispatched on its shape, object or array, and its members then go through one shared field
 * reader, so both shapes obey the same type rules. The first failure ends the read and travels up
 * unchanged until the argument functions wrap it with the command and key. Whether texts are
 * copied or moved follows from the constness of the value passed in, which the templates carry
 * down.
 */
#include "save_request.h"

#include <limits>
#include <type_traits>

namespace velloquine {
namespace {

constexpr std::string_view kExpectedStruct = "struct SaveRequest";
constexpr std::size_t kFieldCount = 6;
// Each value is at once the index into kFieldNames and the seen flags and the member's place in
// the array form, so these must keep one order.
enum Field : std::size_t { kState, kAddImages, kRemoveImages, kChanges, kPasted, kAt };
constexpr std::string_view kFieldNames[kFieldCount] = {"state",   "add_images", "remove_images",
                                                       "changes", "pasted",     "at"};

Failure wrong_type(const nlohmann::json& found, std::string_view wanted) {
  return fail(invalid_type_reason(found, wanted));
}

// The readers below take `Json` as `const nlohmann::json` to copy the texts
// they read, or as `nlohmann::json` to move them out.
template <typename Json>
Outcome<std::string> read_text(Json& value) {
  if (!value.is_string()) return wrong_type(value, "a string");
  if constexpr (std::is_const_v<Json>) return value.template get<std::string>();
  else return std::move(value.template get_ref<std::string&>());
}

// Takes its value as const, so these texts are copied even when the state and the pictures are
// moved.
Outcome<std::vector<std::string>> read_texts(const nlohmann::json& value) {
  if (!value.is_array()) return wrong_type(value, "a sequence");
  std::vector<std::string> texts;
  texts.reserve(value.size());
  for (const auto& item : value) {
    if (!item.is_string()) return wrong_type(item, "a string");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

template <typename Json>
Outcome<std::vector<std::pair<std::string, std::string>>> read_text_map(Json& value) {
  if (!value.is_object()) return wrong_type(value, "a map");
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(value.size());
  // Keys are read-only in a JSON object and are copied; the item texts may be moved. If a later
  // item fails, the earlier ones have already left the source.
  for (auto&& [key, item] : value.items()) {
    auto text = read_text(item);
    if (!text) return text.failure();
    entries.emplace_back(key, std::move(*text));
  }
  return entries;
}

Outcome<std::int64_t> read_i64(const nlohmann::json& value) {
  // is_number_integer is also true for unsigned numbers, and the JSON parser stores non-negative
  // ones as unsigned. So -3 returns here, 5 goes through the range check below,
  // 9223372036854775808 fails there as one above the maximum, and 2.0, a float, is a wrong type.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return fail("invalid value: integer `" + std::to_string(n) + "`, expected i64");
    }
    return static_cast<std::int64_t>(n);
  }
  return wrong_type(value, "i64");
}

template <typename Json>
Status read_field(SaveRequest& request, std::size_t field, Json& value) {
  switch (field) {
    case kState: {
      auto text = read_text(value);
      if (!text) return text.failure();
      request.state = std::move(*text);
      return done();
    }
    case kAddImages: {
      auto entries = read_text_map(value);
      if (!entries) return entries.failure();
      request.add_images = std::move(*entries);
      return done();
    }
    case kRemoveImages:
    case kChanges: {
      auto texts = read_texts(value);
      if (!texts) return texts.failure();
      (field == kRemoveImages ? request.remove_images : request.changes) = std::move(*texts);
      return done();
    }
    case kPasted: {
      auto n = read_i64(value);
      if (!n) return n.failure();
      request.pasted = *n;
      return done();
    }
    case kAt: {
      auto text = read_text(value);
      if (!text) return text.failure();
      request.at = std::move(*text);
      return done();
    }
    default:
      return done();
  }
}

template <typename Json>
Outcome<SaveRequest> read_from_array(Json& array) {
  SaveRequest request;
  const std::size_t length = array.size();
  // With four elements, the first four are read and the fifth turn fails with "invalid length 4";
  // a wrong type among those four is reported instead. Surplus elements are reported after the six
  // have been read.
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    if (field >= length) {
      return fail("invalid length " + std::to_string(length) + ", expected struct SaveRequest with 6 elements");
    }
    if (auto status = read_field(request, field, array[field]); !status) return status.failure();
  }
  if (length > kFieldCount)
    return fail("invalid length " + std::to_string(length) + ", expected fewer elements in array");
  return request;
}

template <typename Json>
Outcome<SaveRequest> read_from_object(Json& object) {
  SaveRequest request;
  bool seen[kFieldCount] = {};
  for (auto&& [key, value] : object.items()) {
    for (std::size_t field = 0; field < kFieldCount; ++field) {
      if (key != kFieldNames[field]) continue;
      if (auto status = read_field(request, field, value); !status) return status.failure();
      seen[field] = true;
    }
  }
  // These two are required; the other members keep their defaults, empty lists and 0. A null is
  // not the same as leaving a member out, since read_field refuses it.
  if (!seen[kState]) return fail("missing field `state`");
  if (!seen[kAt]) return fail("missing field `at`");
  return request;
}

template <typename Json>
Outcome<SaveRequest> read_request(Json& value) {
  if (value.is_object()) return read_from_object(value);
  if (value.is_array()) return read_from_array(value);
  return wrong_type(value, kExpectedStruct);
}

template <typename Payload>
Outcome<SaveRequest> request_arg(Payload& payload, std::string_view command, std::string_view key) {
  const ArgLookup lookup = look_up_arg(payload, command, key);
  if (lookup.raw_failure) return fail(invalid_args_text(key, command, *lookup.raw_failure));
  if (lookup.value == nullptr) return fail(missing_key_text(command, key));
  // lookup.value points to const, which would pick the copying readers; the cast lets the moving
  // ones be chosen.
  auto request = [&] {
    // A payload that is not const is the caller's own: its texts may be taken.
    if constexpr (std::is_const_v<Payload>) return read_request(*lookup.value);
    else return read_request(*const_cast<nlohmann::json*>(lookup.value));
  }();
  if (!request) return fail(invalid_args_text(key, command, request.error()));
  return request;
}

}  // namespace

Outcome<SaveRequest> read_save_request(const nlohmann::json& value) { return read_request(value); }

// Inside the function the named parameter is a non-const lvalue, so this picks the moving readers
// without std::move.
Outcome<SaveRequest> read_save_request(nlohmann::json&& value) { return read_request(value); }

Outcome<SaveRequest> read_save_request_arg(const CommandPayload& payload, std::string_view command,
                                           std::string_view key) {
  return request_arg(payload, command, key);
}

Outcome<SaveRequest> take_save_request_arg(CommandPayload& payload, std::string_view command, std::string_view key) {
  return request_arg(payload, command, key);
}

}  // namespace velloquine
