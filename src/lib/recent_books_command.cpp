// The start desk's recent notebooks: each listed book that can be read,
// with its title and author. A book gone from its place leaves the list; one
// that is there but cannot be read stays on it, unshown.

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "command_bodies.h"
#include "json_text.h"
#include "os_error.h"
#include "recent_list.h"

namespace velloquine {
namespace {

// Whether the file system says that nothing is at `path`. A path it cannot
// even take (one holding a NUL) is not such a case.
bool not_found(const std::string& path) {
  struct stat info {};
  return !holds_nul(path) && ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

CommandResult recent_books_command(AppHandle& app) {
  std::vector<RecentEntry> kept;
  std::string result = "[";
  for (auto& entry : load_recent_entries(app.platform)) {
    if (const auto book = read_listed_book(entry.path)) {
      if (result.size() > 1) result += ',';
      result += "{\"path\":";
      append_json_string(result, entry.path);
      result += ",\"openedAt\":";
      append_json_string(result, entry.opened_at);
      result += ",\"title\":";
      append_json_string(result, book->title);
      result += ",\"author\":";
      append_json_string(result, book->author);
      result += '}';
      kept.push_back(std::move(entry));
      continue;
    }
    if (not_found(entry.path)) continue;
    kept.push_back(std::move(entry));
  }
  result += ']';
  if (auto saved = save_recent_entries(app.platform, kept); !saved) return saved.failure();
  return result;
}

}  // namespace velloquine
