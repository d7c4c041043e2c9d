// The web view's drawing mode as chosen from the machine's renderers, on
// machines made up of files: /dev/dri and the drivers /sys names for it.

#include "drawing_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace velloquine {
namespace {

namespace fs = std::filesystem;
using velloquine::testing::ScratchDir;

struct FakeNode {
  std::string name;    // under dev/dri
  std::string driver;  // the kernel driver /sys names; empty: none named
};

// A machine's /dev/dri and /sys/class/drm under `root`; no folder /dev/dri
// at all without `dri`.
void make_machine(const fs::path& root, bool dri, const std::vector<FakeNode>& nodes) {
  if (!dri) return;
  fs::create_directories(root / "dev/dri");
  for (const FakeNode& node : nodes) {
    velloquine::testing::write_file((root / "dev/dri" / node.name).string(), "");
    if (node.driver.empty()) continue;
    const fs::path device = root / "sys/class/drm" / node.name / "device";
    fs::create_directories(device);
    fs::create_directory_symlink("../../../../bus/pci/drivers/" + node.driver, device / "driver");
  }
}

TEST(DrawingMode, ChosenFromTheRenderNodesAndTheirDrivers) {
  struct Case {
    const char* machine;
    bool dri;
    std::vector<FakeNode> nodes;
    DrawingMode expected;
  };
  const std::vector<Case> cases = {
      {"no /dev/dri (a virtual machine, a container)", false, {}, DrawingMode::kCpu},
      {"a display device without a render node", true, {{"card0", "simpledrm"}}, DrawingMode::kCpu},
      {"an Intel graphics device", true, {{"card0", "i915"}, {"renderD128", "i915"}}, DrawingMode::kEngineDefault},
      {"an AMD graphics device beside a virtual one",
       true,
       {{"renderD128", "vgem"}, {"renderD129", "amdgpu"}},
       DrawingMode::kEngineDefault},
      {"the proprietary NVIDIA driver", true, {{"renderD128", "nvidia"}}, DrawingMode::kEngineDefault},
      {"only the virtual GEM device", true, {{"renderD128", "vgem"}}, DrawingMode::kCpu},
      {"only the virtual display device", true, {{"card0", "vkms"}, {"renderD128", "vkms"}}, DrawingMode::kCpu},
      {"a render node whose driver is not named", true, {{"renderD128", ""}}, DrawingMode::kEngineDefault},
  };
  for (const Case& c : cases) {
    ScratchDir root;
    make_machine(root.path(), c.dri, c.nodes);
    EXPECT_EQ(choose_drawing_mode(render_nodes(root.path().string())), c.expected) << c.machine;
  }
}

TEST(DrawingMode, ReadsEachRenderNodeWithItsDriver) {
  ScratchDir root;
  make_machine(root.path(), true,
               {{"card1", "i915"}, {"renderD129", "vgem"}, {"renderD128", "i915"}, {"renderD130", ""}});
  const std::vector<RenderNode> nodes = render_nodes(root.path().string());
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].name, "renderD128");
  EXPECT_EQ(nodes[0].driver, "i915");
  EXPECT_EQ(nodes[1].name, "renderD129");
  EXPECT_EQ(nodes[1].driver, "vgem");
  EXPECT_EQ(nodes[2].name, "renderD130");
  EXPECT_EQ(nodes[2].driver, "");
  EXPECT_TRUE(nodes[0].usable);
}

// A graphics device this user may not open (not in its group) cannot draw
// for the web view.
TEST(DrawingMode, ARenderNodeThisUserMayNotOpenDrawsNothing) {
  EXPECT_EQ(choose_drawing_mode({{"renderD128", "i915", false}}), DrawingMode::kCpu);
  EXPECT_EQ(choose_drawing_mode({{"renderD128", "i915", false}, {"renderD129", "amdgpu", true}}),
            DrawingMode::kEngineDefault);
}

}  // namespace
}  // namespace velloquine
