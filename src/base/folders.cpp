/*
 * Makes folder trees and replaces whole files through POSIX calls, turning errno into the failure
 * text. make_folders tries the deepest folder first and climbs to the parent when the system
 * reports something missing. replace_file writes and syncs a temporary file, renames it over the
 * target and then syncs the folder; in that order the target's name is not moved to bytes that
 * have yet to reach the disk. Both refuse a path holding a NUL before their first system call.
 */
#include "folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os_error.h"

namespace velloquine {
namespace {

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Trailing slashes are skipped first, so "a/b/" gives "a", "/b" gives "/" and "b" gives "". The
// path must not be empty, which make_folders sees to.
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
  // "/" is its own parent, so the climb has to stop here or it would recurse without end.
  if (parent == path) return fail("failed to create whole tree");
  if (auto made = make_folders(parent); !made) return made;
  if (::mkdir(path.c_str(), 0777) == 0) return done();
  error = errno;
  // Another process may have made the folder since the first attempt, which is as good as making
  // it here.
  if (is_folder(path)) return done();
  return fail(os_error_text(error));
}

void sync_folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

namespace {

Status write_and_sync(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(os_error_text(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full device. The error is
      // saved before close can overwrite it.
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return fail(os_error_text(error));
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(os_error_text(error));
  }
  if (::close(fd) != 0) return fail(os_error_text(errno));
  return done();
}

}  // namespace

Status replace_file(const std::string& path, const std::string& temporary, std::string_view bytes) {
  if (holds_nul(path) || holds_nul(temporary)) return fail(kNulInFileNameText);
  Status written = write_and_sync(temporary, bytes);
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = fail(os_error_text(errno));
  if (!written) {
    (void)::unlink(temporary.c_str());
    return written;
  }
  sync_folder_of(path);
  return done();
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace velloquine
