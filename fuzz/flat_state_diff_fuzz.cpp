// The flattened state against the tree reader it replaced: for any bytes
// both give the same paths, the same leaves (type, number class and value)
// and the same leaf texts, each reading the text as the page does. The tree
// reader lives on here only, as the reference. The commands' own reading of
// a book's document takes the same texts for one.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "book_document.h"
#include "flat_state.h"
#include "json_text.h"
#include "plain_text.h"
#include "stored_document.h"

namespace {

using nlohmann::json;

// The match is exact and the flattening asks it at every depth, so a member called "open" drops
// out with its whole subtree even deep inside an element.
bool is_skipped_key(std::string_view key) {
  for (std::string_view skipped :
       {"open", "updatedAt", "storyStep", "selectedCastId", "selectedPlaceId", "ostrelScreenSeen"}) {
    if (key == skipped) return true;
  }
  return false;
}

// An empty prefix adds no slash, so top-level "a" gives "a", not "/a".
std::string child_path(const std::string& prefix, std::string_view segment) {
  if (prefix.empty()) return std::string(segment);
  return prefix + "/" + std::string(segment);
}

// One element that isn't an object with a string "id" sends the whole array back to index paths.
bool keyed_by_id(const json& array) {
  if (array.empty()) return false;
  for (const auto& element : array) {
    if (!element.is_object()) return false;
    const auto id = element.find("id");
    if (id == element.end() || !id->is_string()) return false;
  }
  return true;
}

// Walks depth first and puts out scalars only, so an empty object or array leaves no entry.
// {"cast":[{"id":"k","n":1}]} gives "cast/k/id" and "cast/k/n"; were the id missing, the path
// would be "cast/0/n". The pointers in `out` point into `value`, which must outlive them.
void reference_flatten(const json& value, const std::string& prefix,
                       std::vector<std::pair<std::string, const json*>>& out) {
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (is_skipped_key(key)) continue;
      reference_flatten(member, child_path(prefix, key), out);
    }
  } else if (value.is_array()) {
    const bool by_id = keyed_by_id(value);
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto& element = value[i];
      reference_flatten(
          element, child_path(prefix, by_id ? element["id"].get_ref<const std::string&>() : std::to_string(i)), out);
    }
  } else {
    out.emplace_back(prefix, &value);
  }
}

// The reference's entries: sorted by path, the later of equal paths kept.
std::vector<std::pair<std::string, const json*>> reference_entries(const json& document) {
  std::vector<std::pair<std::string, const json*>> entries;
  reference_flatten(document, "", entries);
  // Two elements with the same id, or a key "a/b" beside a "b" nested in "a", give equal paths.
  // The sort must be stable to keep those in walking order, or "the later" would mean nothing in
  // the loop below.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, const json*>> kept;
  for (auto& entry : entries) {
    if (!kept.empty() && kept.back().first == entry.first) kept.back() = std::move(entry);
    else kept.push_back(std::move(entry));
  }
  return kept;
}

bool same_leaf(const json& reference, const velloquine::Leaf& leaf) {
  using Kind = velloquine::Leaf::Kind;
  // The JSON library keeps 5 as an unsigned number and -5 as a signed one, so the stored type
  // alone picks the class the leaf must have.
  switch (reference.type()) {
    case json::value_t::null:
      return leaf.kind == Kind::kNull;
    case json::value_t::boolean:
      return leaf.kind == Kind::kBoolean && leaf.boolean == reference.get<bool>();
    case json::value_t::string:
      return leaf.kind == Kind::kText && leaf.text == reference.get_ref<const std::string&>();
    case json::value_t::number_unsigned:
      return leaf.kind == Kind::kUnsigned && leaf.unsigned_value == reference.get<std::uint64_t>();
    case json::value_t::number_integer:
      return leaf.kind == Kind::kNegative && leaf.negative_value == reference.get<std::int64_t>();
    case json::value_t::number_float: {
      if (leaf.kind != Kind::kFloating) return false;
      const double a = reference.get<double>();
      return std::memcmp(&a, &leaf.floating, sizeof a) == 0;  // -0.0 and 0.0 apart too
    }
    default:
      return false;
  }
}

std::string reference_leaf_text(const json& leaf) {
  if (leaf.is_string()) return velloquine::plain_text(leaf.get_ref<const std::string&>());
  return velloquine::compact_json(leaf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velloquine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Text that can't be read stays null, which flattens to a single null leaf at the empty path;
  // the flat state must show the same.
  json document = nullptr;
  const auto parsed = parse_as_page_does(text);
  if (parsed) document = *parsed;
  // These entries point into `document`, which must stay unchanged until the last comparison.
  const auto expected = reference_entries(document);

  const FlatState state = flatten_state_text(text);
  // A readable array or scalar is not an object either, and both readers must agree on that.
  const bool object = parsed && parsed->is_object();
  if (state.object() != object) std::abort();
  if (read_book_document(std::string(text)).has_value() != object) std::abort();
  const auto& entries = state.entries();
  // Equal sizes are checked first because the loop indexes `expected` by the positions of
  // `entries`.
  if (entries.size() != expected.size()) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].first != expected[i].first) std::abort();
    if (!same_leaf(*expected[i].second, entries[i].second)) std::abort();
    if (leaf_text(entries[i].second) != reference_leaf_text(*expected[i].second)) std::abort();
    if (leaf_json(entries[i].second) != compact_json(*expected[i].second)) std::abort();
  }
  // Equality between leaves follows the reference's classes.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const json& a = *expected[i - 1].second;
    const json& b = *expected[i].second;
    // The library's == compares numbers across types, so 1 == 1.0 holds; the type check keeps them
    // apart. Within floats, -0.0 still equals 0.0 here, although same_leaf tells them apart.
    const bool reference_equal = a.type() == b.type() && a == b;
    if (leaves_equal(entries[i - 1].second, entries[i].second) != reference_equal) std::abort();
  }
  return 0;
}
