// The opener service: a link opened in the program the desktop has for
// it, a file shown in the file manager.

#include <string>

#include "gtk_platform.h"
#include "opener_urls.h"
#include "shell_services.h"

namespace velloquine {

const std::map<std::string, Handler>& opener_calls() {
  static const std::map<std::string, Handler> table = {
      {"opener|open_url",
       [](Shell& s, const ServiceArgs& a, ShellReply& r) {
         const auto url = a["url"].text();
         if (!url) return refuse(r, url.error());
         if (!opener_url_allowed(s.permissions->opener_url_patterns, *url)) {
           return refuse(r, "Not allowed to open url " + *url);
         }
         if (auto opened = open_uri_with_default_handler(*url); !opened) return refuse(r, opened.error());
         ok(r);
       }},
      {"opener|reveal_item_in_dir",
       [](Shell&, const ServiceArgs& a, ShellReply& r) {
         const auto path = a["path"].text();
         if (!path) return refuse(r, path.error());
         if (auto shown = reveal_in_file_manager(*path); !shown) return refuse(r, shown.error());
         ok(r);
       }},
  };
  return table;
}

}  // namespace velloquine
