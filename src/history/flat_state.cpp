#include "flat_state.h"

#include <algorithm>
#include <array>

#include "json_text.h"
#include "plain_text.h"

namespace velloquine {
namespace {

constexpr int kMaxStateDepth = 128;

bool is_skipped_key(std::string_view key) {
  constexpr std::array<std::string_view, 6> kSkipped = {"open",           "updatedAt",       "storyStep",
                                                        "selectedCastId", "selectedPlaceId", "ostrelScreenSeen"};
  return std::find(kSkipped.begin(), kSkipped.end(), key) != kSkipped.end();
}

std::string child_path(const std::string& prefix, std::string_view segment) {
  if (prefix.empty()) return std::string(segment);
  std::string path;
  path.reserve(prefix.size() + 1 + segment.size());
  path.append(prefix).push_back('/');
  path.append(segment);
  return path;
}

bool keyed_by_id(const nlohmann::json& array) {
  if (array.empty()) return false;
  for (const auto& element : array) {
    if (!element.is_object()) return false;
    const auto id = element.find("id");
    if (id == element.end() || !id->is_string()) return false;
  }
  return true;
}

}  // namespace

const nlohmann::json* FlatState::find(std::string_view path) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), path,
                                      [](const Entry& entry, std::string_view p) { return entry.first < p; });
  if (found == entries_.end() || found->first != path) return nullptr;
  return found->second;
}

void FlatState::finish() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
  // Of equal paths the one added last wins.
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (auto& entry : entries_) {
    if (!kept.empty() && kept.back().first == entry.first) kept.back() = std::move(entry);
    else kept.push_back(std::move(entry));
  }
  entries_ = std::move(kept);
}

nlohmann::json parse_state_value(std::string_view text) {
  auto value = parse_json_limited(text, kMaxStateDepth);
  if (!value) return nullptr;
  return std::move(*value);
}

void flatten_state(const nlohmann::json& value, const std::string& prefix, FlatState& out) {
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (is_skipped_key(key)) continue;
      flatten_state(member, child_path(prefix, key), out);
    }
  } else if (value.is_array()) {
    const bool by_id = keyed_by_id(value);
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto& element = value[i];
      flatten_state(element, child_path(prefix, by_id ? element["id"].get_ref<const std::string&>() : std::to_string(i)),
                    out);
    }
  } else {
    out.add(prefix, &value);
  }
}

FlatState flatten_state_text(std::string_view text, nlohmann::json& document) {
  document = parse_state_value(text);
  FlatState flat;
  flatten_state(document, "", flat);
  flat.finish();
  return flat;
}

bool leaves_equal(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case nlohmann::json::value_t::null: return true;
    case nlohmann::json::value_t::boolean: return a.get<bool>() == b.get<bool>();
    case nlohmann::json::value_t::string: return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_unsigned: return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    case nlohmann::json::value_t::number_integer: return a.get<std::int64_t>() == b.get<std::int64_t>();
    case nlohmann::json::value_t::number_float: return a.get<double>() == b.get<double>();
    default: return a == b;
  }
}

std::string leaf_text(const nlohmann::json& leaf) {
  if (leaf.is_string()) return plain_text(leaf.get_ref<const std::string&>());
  return compact_json(leaf);
}

}  // namespace velloquine
