/*
 * Lists the machine's DRM render nodes from the file system and picks the web view's drawing mode
 * from that list. Failures do not surface as errors: a missing folder gives no nodes, which leads
 * to CPU drawing, and an unreadable driver link gives an empty driver name.
 */
#include "drawing_mode.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace velloquine {
namespace {

// Kernel drivers whose render nodes have no graphics device behind them:
// Mesa draws for them in software.
constexpr std::array<std::string_view, 2> kSoftwareDrivers = {"vgem", "vkms"};

std::string driver_of(const std::string& root, const std::string& node) {
  const std::string link = root + "/sys/class/drm/" + node + "/device/driver";
  char target[PATH_MAX];
  // readlink adds no terminator, so the text is bounded by the returned length. The driver is the
  // last part of the link: ../../bus/pci/drivers/i915 gives i915.
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return {};
  const std::string_view path(target, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<RenderNode> render_nodes(const std::string& root) {
  std::vector<RenderNode> nodes;
  const std::string folder = root + "/dev/dri";
  DIR* dri = opendir(folder.c_str());
  if (dri == nullptr) return nodes;
  while (const dirent* entry = readdir(dri)) {
    const std::string name = entry->d_name;
    if (name.rfind("renderD", 0) != 0) continue;
    std::string path = folder;
    path += '/';
    path += name;
    nodes.push_back({name, driver_of(root, name), access(path.c_str(), R_OK | W_OK) == 0});
  }
  closedir(dri);
  std::sort(nodes.begin(), nodes.end(), [](const RenderNode& a, const RenderNode& b) { return a.name < b.name; });
  return nodes;
}

DrawingMode choose_drawing_mode(const std::vector<RenderNode>& nodes) {
  // An unknown driver, being empty, is not on the software list and so counts as a device when the
  // node is usable.
  const bool device = std::any_of(nodes.begin(), nodes.end(), [](const RenderNode& node) {
    return node.usable &&
           std::find(kSoftwareDrivers.begin(), kSoftwareDrivers.end(), node.driver) == kSoftwareDrivers.end();
  });
  return device ? DrawingMode::kEngineDefault : DrawingMode::kCpu;
}

}  // namespace velloquine
