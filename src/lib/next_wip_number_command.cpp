// The number of the next new notebook: one past the books on the recent list.

#include <cstdint>
#include <string>

#include "command_bodies.h"
#include "recent_list.h"

namespace velloquine {

CommandResult next_wip_number_command(AppHandle& app) {
  return std::to_string(static_cast<std::uint32_t>(load_recent_entries(app.platform).size() + 1));
}

}  // namespace velloquine
