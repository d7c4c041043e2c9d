/*
 * Wraps a call's payload and reads typed arguments out of it by key. Each reader first asks
 * look_up_arg, then handles its result in the same order: a raw payload, an absent key, a wrong
 * type, and last the value. The text builders are kept apart from the readers so that the same
 * failure has the same wording for every type.
 */
#include "command_args.h"

#include "json_value_text.h"

namespace velloquine {

CommandPayload json_payload(nlohmann::json value) {
  CommandPayload payload;
  payload.json = std::move(value);
  return payload;
}

CommandPayload raw_payload(std::string bytes) {
  CommandPayload payload;
  payload.is_raw = true;
  payload.raw = std::move(bytes);
  return payload;
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

std::string invalid_type_reason(const nlohmann::json& found, std::string_view wanted) {
  std::string text = "invalid type: " + describe_json_value(found) + ", expected ";
  text.append(wanted);
  return text;
}

// Has three outcomes: `raw_failure` set for a bytes payload, `value` set when the key is found,
// and neither when the key is absent or the JSON is not an object. Callers must test `raw_failure`
// first, since `value` is null in that case too.
ArgLookup look_up_arg(const CommandPayload& payload, std::string_view command, std::string_view key) {
  ArgLookup lookup;
  if (payload.is_raw) {
    std::string reason = "command ";
    reason.append(command)
        .append(" expected a value for key ")
        .append(key)
        .append(" but the IPC call used a bytes payload");
    lookup.raw_failure = std::move(reason);
    return lookup;
  }
  if (!payload.json.is_object()) return lookup;
  const auto found = payload.json.find(std::string(key));
  // Points into the payload itself, so the lookup may be used only while the payload lives and is
  // not changed.
  if (found != payload.json.end()) lookup.value = &*found;
  return lookup;
}

// For key "path" and command "demo" the reason is "command demo missing required key path",
// wrapped in the usual invalid args text.
std::string missing_key_text(std::string_view command, std::string_view key) {
  std::string reason = "command ";
  reason.append(command).append(" missing required key ").append(key);
  return invalid_args_text(key, command, reason);
}

namespace {

// A text argument; with `take` its text is moved out of the payload, which
// the caller then holds as its own (not const).
Outcome<std::string> string_arg(const ArgLookup& lookup, std::string_view command, std::string_view key, bool take) {
  if (lookup.raw_failure) return fail(invalid_args_text(key, command, *lookup.raw_failure));
  if (lookup.value == nullptr) return fail(missing_key_text(command, key));
  if (!lookup.value->is_string())
    return fail(invalid_args_text(key, command, invalid_type_reason(*lookup.value, "a string")));
  // Casting const away is sound because only take_string_arg passes `take`, and it holds the
  // payload as non-const. The key stays in the payload with a moved-from text, so a second read
  // would succeed with unspecified contents.
  if (take) return std::move(const_cast<nlohmann::json*>(lookup.value)->get_ref<std::string&>());
  return lookup.value->get<std::string>();
}

}  // namespace

Outcome<std::string> read_string_arg(const CommandPayload& payload, std::string_view command, std::string_view key) {
  return string_arg(look_up_arg(payload, command, key), command, key, false);
}

Outcome<std::string> take_string_arg(CommandPayload& payload, std::string_view command, std::string_view key) {
  return string_arg(look_up_arg(payload, command, key), command, key, true);
}

Outcome<bool> read_bool_arg(const CommandPayload& payload, std::string_view command, std::string_view key) {
  const ArgLookup lookup = look_up_arg(payload, command, key);
  if (lookup.raw_failure) return fail(invalid_args_text(key, command, *lookup.raw_failure));
  if (lookup.value == nullptr) return fail(missing_key_text(command, key));
  // No conversion is tried: 0, 1 and "true" are refused as invalid types.
  if (!lookup.value->is_boolean())
    return fail(invalid_args_text(key, command, invalid_type_reason(*lookup.value, "a boolean")));
  return lookup.value->get<bool>();
}

Outcome<std::optional<std::string>> read_optional_string_arg(const CommandPayload& payload, std::string_view command,
                                                             std::string_view key) {
  const ArgLookup lookup = look_up_arg(payload, command, key);
  if (lookup.raw_failure) return fail(invalid_args_text(key, command, *lookup.raw_failure));
  // An absent key and an explicit null both mean no value, whereas a bytes payload or a value of
  // another type still fails.
  if (lookup.value == nullptr || lookup.value->is_null()) return std::optional<std::string>{};
  if (!lookup.value->is_string())
    return fail(invalid_args_text(key, command, invalid_type_reason(*lookup.value, "a string")));
  return std::optional<std::string>{lookup.value->get<std::string>()};
}

}  // namespace velloquine
