#pragma once
// A notebook flattened to its leaves: a map, in byte order of the paths, from
// a "/"-joined path (story/sentence, cast/{id}/name) to the single value
// found there.

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "padded_text.h"

namespace velloquine {

// One leaf of a state: null, a boolean, a text or a number of one of the
// three classes (unsigned, negative, floating) that the JSON reader makes.
struct Leaf {
  enum class Kind : std::uint8_t { kNull, kBoolean, kText, kUnsigned, kNegative, kFloating };
  Kind kind = Kind::kNull;
  union {
    bool boolean;
    std::uint64_t unsigned_value;
    std::int64_t negative_value;
    double floating;
  };
  std::string_view text;  // the unescaped text of a text leaf

  Leaf() : unsigned_value(0) {}
  bool is_text() const { return kind == Kind::kText; }
};

// A leaf's path, as text its flattened state keeps.
class PathText {
 public:
  PathText() = default;
  explicit PathText(std::string_view text) : text_(text.data() != nullptr ? text : std::string_view("")) {}

  operator std::string_view() const { return text_; }  // NOLINT: a path reads as its text
  std::string_view view() const { return text_; }
  std::string str() const { return std::string(text_); }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  int compare(std::string_view other) const { return text_.compare(other); }

  friend bool operator==(const PathText& a, const PathText& b) { return a.text_ == b.text_; }
  friend auto operator<=>(const PathText& a, const PathText& b) { return a.text_ <=> b.text_; }
  friend bool operator==(const PathText& a, std::string_view b) { return a.text_ == b; }
  friend auto operator<=>(const PathText& a, std::string_view b) { return a.text_ <=> b; }
  friend std::string operator+(const PathText& a, std::string_view b) { return std::string(a.text_).append(b); }
  friend std::string operator+(const PathText& a, const char* b) { return std::string(a.text_).append(b); }

 private:
  std::string_view text_ = "";  // never a null pointer, even when empty
};

// The flattened state owns the text its leaves and paths point into; moving
// it keeps them valid.
class FlatState {
 public:
  using Entry = std::pair<PathText, Leaf>;

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  // The leaf at `path`, or nullptr.
  const Leaf* find(std::string_view path) const;
  // Whether the text read as one JSON object, as every book's document is.
  bool object() const { return object_; }

 private:
  friend FlatState flatten_state_text(PaddedText text);
  std::vector<Entry> entries_;
  bool object_ = false;
  std::shared_ptr<void> storage_;
};

// The state text read as exactly one JSON value (space, tab, line feed and
// carriage return around it allowed), as the page reads it
// (stored_document.h), and flattened from the empty prefix, skipping the
// document's bookkeeping keys at every depth. A text that is not one JSON
// value even so (a NUL anywhere or a leading byte-order mark included), or
// nests arrays and objects deeper than 128 levels, flattens to the single
// null leaf with the empty path.
FlatState flatten_state_text(std::string_view text);
// The same for a text already in a padded buffer, which the flattened state
// then keeps instead of a copy.
FlatState flatten_state_text(PaddedText text);

// Leaves are equal when of the same type and value; numbers also need the
// same class (unsigned, negative, floating).
bool leaves_equal(const Leaf& a, const Leaf& b);

// The text a leaf counts as: plain_text of a text, else its compact JSON.
std::string leaf_text(const Leaf& leaf);

// The compact JSON text of a leaf.
std::string leaf_json(const Leaf& leaf);

}  // namespace velloquine
