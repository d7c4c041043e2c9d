/*
 * Reduces a null-terminated list of locale names to dictionary names in two passes, because a bare
 * language can be judged only once the whole list is known.
 */
#include "spelling.h"

#include <algorithm>

namespace velloquine {

std::vector<std::string> spelling_languages(const char* const* names) {
  std::vector<std::string> found;
  for (std::size_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
    std::string name = names[i];
    // Without a "." or "@" the search gives npos, at which erase would throw; the clamp makes it
    // erase nothing.
    name.erase(std::min(name.find_first_of(".@"), name.size()));
    if (name.empty() || name == "C" || name == "POSIX") continue;
    if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
  }
  std::vector<std::string> languages;
  for (const std::string& name : found) {
    const bool named_with_country = std::any_of(found.begin(), found.end(), [&](const std::string& other) {
      return other.size() > name.size() + 1 && other.compare(0, name.size() + 1, name + "_") == 0;
    });
    if (!named_with_country) languages.push_back(name);
  }
  return languages;
}

}  // namespace velloquine
