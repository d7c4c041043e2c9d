#pragma once
// Which of the shell's own services the page may call: the compiled-in
// allow-list of config/permissions.json. The program's commands are not on
// it; they go to the dispatcher.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace velloquine {

struct PermissionSet {
  std::string window;                                    // the one window the list is for
  std::map<std::string, std::set<std::string>> allowed;  // service → calls
  std::vector<std::string> opener_url_patterns;          // "mailto:*", …
};

Outcome<PermissionSet> parse_permission_set(std::string_view json_text);

// The permission list compiled into the program.
const PermissionSet& compiled_permissions();

bool shell_call_allowed(const PermissionSet& permissions, std::string_view service, std::string_view call);

std::string not_allowed_text(std::string_view service, std::string_view call);

}  // namespace velloquine
