/*
 * Stands in for the desktop by working out folders from environment variables and keeping menu
 * state in memory. The documents folder comes from the user-dirs file when that gives a usable
 * value, otherwise from the home folder. The constructor fills the item map from kStyleTable; the
 * setters change only items found there, and menu_state reads them back in table order. Opening a
 * target launches nothing: it is noted in the log, if one is named, and answered with the
 * configured outcome.
 */
#include "headless_platform.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app_info.h"
#include "json_text.h"
#include "menu_model.h"

namespace velloquine {
namespace {

// A variable that is set but empty counts as unset, so the callers' fallbacks apply to it too.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// One value of the user-dirs file: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::string> user_dirs_value(const std::string& file, const std::string& key, const std::string& home) {
  // A file that cannot be opened yields no lines, and the answer is then none.
  std::ifstream in(file);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    // The length test makes sure the closing quote is a second one. A line that is just the key
    // and =" also ends in a quote, and the length computed below would wrap around.
    if (line.rfind(key + "=\"", 0) != 0 || line.size() < key.size() + 3 || line.back() != '"') continue;
    std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
    // $HOME is expanded only at the very front; with the home /home/a, "$HOME/Documents" becomes
    // "/home/a/Documents". Anything else must be an absolute path, or the line is skipped.
    if (value.rfind("$HOME", 0) == 0) value.replace(0, 5, home);
    else if (value.empty() || value.front() != '/') continue;
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Drops a backslash and keeps the character after it. A backslash at the very end has
      // nothing to escape and is kept.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      unescaped.push_back(value[i]);
    }
    // No early return: when the key appears more than once, the last usable line wins.
    found = unescaped;
  }
  return found;
}

}  // namespace

std::optional<std::string> xdg_documents_dir() {
  const auto home = env("HOME");
  if (!home) return std::nullopt;
  const std::string config = env("XDG_CONFIG_HOME").value_or(*home + "/.config");
  // An entry equal to the home folder itself is not taken as a documents folder; the default below
  // is used instead.
  if (auto dir = user_dirs_value(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR", *home); dir && *dir != *home) {
    return dir;
  }
  return *home + "/Documents";
}

Outcome<std::string> xdg_app_data_dir() {
  std::string base;
  if (auto data = env("XDG_DATA_HOME")) {
    base = *data;
  } else if (auto home = env("HOME")) {
    base = *home + "/.local/share";
  } else {
    return fail("unknown path");
  }
  return base + "/" + kAppIdentifier;
}

HeadlessPlatform::HeadlessPlatform(std::string opened_log, std::optional<std::string> opener_failure)
    : opened_log_(std::move(opened_log)), opener_failure_(std::move(opener_failure)) {
  // Every style item starts disabled, with its check mark from the table. This also fixes the set
  // of ids the setters accept.
  for (const StyleRow& row : kStyleTable) items_[std::string(row.item_id)] = {false, row.checked_when_built};
}

Status HeadlessPlatform::set_menu_item_enabled(const std::string& item_id, bool enabled) {
  const auto item = items_.find(item_id);
  if (item == items_.end()) return fail("no menu item " + item_id);
  item->second.enabled = enabled;
  return done();
}

Status HeadlessPlatform::set_menu_item_checked(const std::string& item_id, bool checked) {
  const auto item = items_.find(item_id);
  if (item == items_.end()) return fail("no menu item " + item_id);
  item->second.checked = checked;
  return done();
}

std::string HeadlessPlatform::menu_state() const {
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  for (const StyleRow& row : kStyleTable) {
    // at() finds every row because the constructor inserted them all and nothing removes any.
    // Walking the table rather than the map matters: the map is sorted by id and would put
    // look-claret first.
    const ItemState& item = items_.at(std::string(row.item_id));
    state[std::string(row.item_id)] = {{"enabled", item.enabled}, {"checked", item.checked}};
  }
  return compact_json(state);
}

std::optional<std::string> HeadlessPlatform::documents_dir() const { return xdg_documents_dir(); }

Outcome<std::string> HeadlessPlatform::app_data_dir() const { return xdg_app_data_dir(); }

Status HeadlessPlatform::open_with_default_handler(const std::string& target) {
  if (!opened_log_.empty()) {
    // Appends, so earlier lines survive. The target is noted before the failure is returned, so a
    // refused open leaves its line as well.
    std::ofstream log(opened_log_, std::ios::app);
    log << target << '\n';
  }
  if (opener_failure_) return fail(*opener_failure_);
  return done();
}

}  // namespace velloquine
