#pragma once
// Which URLs the page may have the opener open: those matching one of the
// permission list's patterns ("https://*", "mailto:*", …; "*" stands for
// any text). A URL's scheme is compared without regard to ASCII case, as
// URL schemes are meant to be: "HTTPS://…" passes where "https://*" does.

#include <string>
#include <string_view>
#include <vector>

namespace velloquine {

bool opener_url_allowed(const std::vector<std::string>& patterns, std::string_view url);

}  // namespace velloquine
