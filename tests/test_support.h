#pragma once
// Shared helpers of the native tests: scratch folders and the headless tool.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velloquine::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

// Runs velloquine-invoke with the given lines on standard input and extra
// command-line options, in an environment whose HOME and XDG folders are
// `env` (any variable given there is set; the rest are inherited). Returns
// the answer lines.
std::vector<std::string> run_invoke(const std::vector<std::string>& lines,
                                    const std::map<std::string, std::string>& env = {},
                                    const std::vector<std::string>& options = {});

}  // namespace velloquine::testing
