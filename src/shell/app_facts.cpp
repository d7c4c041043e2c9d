// The application's facts the page may ask for: its name, version and
// identifier, and the web engine's version.

#include <string>

#include "app_info.h"
#include "shell_services.h"

namespace velloquine {

const std::map<std::string, Handler>& app_calls() {
  static const std::map<std::string, Handler> table = {
      {"app|name", [](Shell&, const ServiceArgs&, ShellReply& r) { ok(r, kProductName); }},
      {"app|version", [](Shell&, const ServiceArgs&, ShellReply& r) { ok(r, kAppVersion); }},
      {"app|identifier", [](Shell&, const ServiceArgs&, ShellReply& r) { ok(r, kAppIdentifier); }},
      {"app|shell_version",
       [](Shell&, const ServiceArgs&, ShellReply& r) {
         ok(r, std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
                   std::to_string(webkit_get_micro_version()));
       }},
      {"app|supports_multiple_windows", [](Shell&, const ServiceArgs&, ShellReply& r) { ok(r, false); }},
  };
  return table;
}

}  // namespace velloquine
