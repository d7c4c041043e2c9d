#pragma once
// A notebook flattened to its leaves: a map, in byte order of the paths, from
// a "/"-joined path (story/sentence, cast/{id}/name) to the single value
// found there.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velloquine {

// The entries point into the parsed document, which must outlive them.
class FlatState {
 public:
  using Entry = std::pair<std::string, const nlohmann::json*>;

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  // The leaf at `path`, or nullptr.
  const nlohmann::json* find(std::string_view path) const;

  // Filled by flatten_state; `finish` sorts the paths and keeps the later of
  // two equal ones.
  void add(std::string path, const nlohmann::json* leaf) { entries_.emplace_back(std::move(path), leaf); }
  void finish();

 private:
  std::vector<Entry> entries_;
};

// One JSON value with white space around it; anything else (including
// arrays and objects nested deeper than 128 levels) reads as null.
nlohmann::json parse_state_value(std::string_view text);

// Adds the leaves of `value` under `prefix`, skipping the document's
// bookkeeping keys at every depth.
void flatten_state(const nlohmann::json& value, const std::string& prefix, FlatState& out);

// parse_state_value and flatten_state from the empty prefix together; the
// parsed document is kept in `document`.
FlatState flatten_state_text(std::string_view text, nlohmann::json& document);

// Leaves are equal when of the same type and value; numbers also need the
// same class (unsigned, negative, floating).
bool leaves_equal(const nlohmann::json& a, const nlohmann::json& b);

// The text a leaf counts as: plain_text of a text, else its compact JSON.
std::string leaf_text(const nlohmann::json& leaf);

}  // namespace velloquine
