/*
 * Turns the permission JSON into a set of call names for each service and answers lookups against
 * it. The compiled-in list is parsed once, on first use. A call is allowed only when both its
 * service and its own name are found.
 */
#include "permissions.h"

#include <nlohmann/json.hpp>

#include "permissions_json.h"

namespace velloquine {
Outcome<PermissionSet> parse_permission_set(std::string_view json_text) {
  // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json parsed = nlohmann::json::parse(json_text, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("allow") || !parsed["allow"].is_object()) {
    return fail("the permission list is not readable");
  }
  PermissionSet set;
  set.window = parsed.value("window", "");
  for (const auto& [service, calls] : parsed["allow"].items()) {
    if (!calls.is_array()) return fail("the permission list names no calls for " + service);
    for (const auto& call : calls) set.allowed[service].insert(call.get<std::string>());
  }
  for (const auto& pattern : parsed.value("openerUrls", nlohmann::json::array())) {
    set.opener_url_patterns.push_back(pattern.get<std::string>());
  }
  return set;
}

const PermissionSet& compiled_permissions() {
  static const PermissionSet set = [] {
    auto parsed = parse_permission_set(kPermissionsJson);
    // A list that gives a failure leaves an empty set, so shell_call_allowed refuses every call.
    return parsed ? std::move(*parsed) : PermissionSet{};
  }();
  return set;
}

bool shell_call_allowed(const PermissionSet& permissions, std::string_view service, std::string_view call) {
  const auto found = permissions.allowed.find(std::string(service));
  return found != permissions.allowed.end() && found->second.count(std::string(call)) > 0;
}

std::string not_allowed_text(std::string_view service, std::string_view call) {
  std::string text;
  text.append(service).append(".").append(call).append(" is not allowed");
  return text;
}

}  // namespace velloquine
