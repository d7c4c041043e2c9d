#pragma once
// How the web view draws: on the CPU, or with accelerated compositing (the
// web engine's default), chosen at start from the machine's renderers. No
// GTK here: the choice is tested on machines made up of files.

#include <string>
#include <vector>

namespace velloquine {

enum class DrawingMode { kCpu, kEngineDefault };

// A DRM render node as the kernel lists it: its name ("renderD128"), the
// kernel driver serving it ("i915"; empty when unknown) and whether this
// user may open it.
struct RenderNode {
  std::string name;
  std::string driver;
  bool usable = false;
};

// The render nodes under `root` + "/dev/dri", each with its driver from
// `root` + "/sys/class/drm/<name>/device/driver". `root` is "" for this
// machine.
std::vector<RenderNode> render_nodes(const std::string& root = "");

// With a render node this user may open that a graphics device serves, the
// engine's default; otherwise (no node, or only virtual ones that draw on
// the CPU, as vgem and vkms do) the GPU drawing would be Mesa's software
// renderer, and drawing on the CPU starts and types faster.
DrawingMode choose_drawing_mode(const std::vector<RenderNode>& nodes);

}  // namespace velloquine
