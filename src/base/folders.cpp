#include "folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "os_error.h"

namespace velloquine {
namespace {

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Status make_folders(const std::string& path) {
  if (holds_nul(path)) return fail(kNulInFileNameText);
  if (path.empty()) return done();
  if (::mkdir(path.c_str(), 0777) == 0) return done();
  int error = errno;
  if (error != ENOENT) {
    if (is_folder(path)) return done();
    return fail(os_error_text(error));
  }
  const std::string parent = parent_of(path);
  if (parent == path) return fail("failed to create whole tree");
  if (auto made = make_folders(parent); !made) return made;
  if (::mkdir(path.c_str(), 0777) == 0) return done();
  error = errno;
  if (is_folder(path)) return done();
  return fail(os_error_text(error));
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace velloquine
