#include "flat_state.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include <algorithm>
#include <array>
#include <simdjson.h>

#include "json_text.h"
#include "plain_text.h"

namespace velloquine {
namespace {

namespace od = simdjson::ondemand;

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

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_json_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_json_space(text.back())) text.remove_suffix(1);
  return text;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a \uXXXX escape at `p` (pointing at the backslash), or -1.
long escaped_unit(const char* p, const char* end) {
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return -1;
  long unit = 0;
  for (int k = 2; k < 6; ++k) {
    const int h = hex_value(p[k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

// Whether the \u escapes of a string's body (from after its opening
// quotation mark up to its closing one) pair their surrogates: a high one
// only directly before a low one, a low one never alone. The parser takes
// some unpaired ones that the reader refuses.
bool surrogates_paired(const char* p, const char* end) {
  while (p < end) {
    if (*p == '"') return true;
    if (*p != '\\') {
      ++p;
      continue;
    }
    if (p + 1 < end && p[1] != 'u') {
      p += 2;
      continue;
    }
    const long unit = escaped_unit(p, end);
    if (unit < 0) return true;  // malformed; the parser refuses it
    p += 6;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = escaped_unit(p, end);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      p += 6;
    }
  }
  return true;
}

bool string_escapes_ok(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return true;
  return surrogates_paired(raw.data() + 1, raw.data() + raw.size());
}

locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// A number, true, false or null, classed as the JSON reader does: an
// integer without sign that fits 64 unsigned bits is unsigned, one with a
// minus that fits 64 signed bits (also "-0") is negative, everything else
// (fractions, exponents, integers too long for their class) is floating,
// read with correct rounding; one beyond the floating range is refused.
bool read_atom(std::string_view raw, Leaf& leaf) {
  if (raw == "null") {
    leaf.kind = Leaf::Kind::kNull;
    return true;
  }
  if (raw == "true" || raw == "false") {
    leaf.kind = Leaf::Kind::kBoolean;
    leaf.boolean = raw[0] == 't';
    return true;
  }
  const std::size_t n = raw.size();
  const auto digit = [&](std::size_t k) { return k < n && raw[k] >= '0' && raw[k] <= '9'; };
  std::size_t i = 0;
  const bool negative = n > 0 && raw[0] == '-';
  if (negative) ++i;
  const std::size_t digits_start = i;
  if (i < n && raw[i] == '0') {
    ++i;
  } else if (digit(i)) {
    while (digit(i)) ++i;
  } else {
    return false;
  }
  const std::size_t digits_end = i;
  bool integer = true;
  if (i < n && raw[i] == '.') {
    integer = false;
    ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i < n && (raw[i] == 'e' || raw[i] == 'E')) {
    integer = false;
    ++i;
    if (i < n && (raw[i] == '+' || raw[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i != n) return false;

  if (integer) {
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (std::size_t k = digits_start; k < digits_end && !overflow; ++k) {
      const auto d = static_cast<std::uint64_t>(raw[k] - '0');
      if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
      else magnitude = magnitude * 10 + d;
    }
    if (!overflow && !negative) {
      leaf.kind = Leaf::Kind::kUnsigned;
      leaf.unsigned_value = magnitude;
      return true;
    }
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    if (!overflow && magnitude <= kMostNegative) {
      leaf.kind = Leaf::Kind::kNegative;
      leaf.negative_value = magnitude == kMostNegative ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
      return true;
    }
  }
  const std::string copy(raw);
  leaf.kind = Leaf::Kind::kFloating;
  leaf.floating = strtod_l(copy.c_str(), nullptr, c_locale());
  return std::isfinite(leaf.floating);  // the reader refuses a number beyond the floating range
}

struct Storage {
  simdjson::padded_string input;
  od::parser parser;
};

// What an element of an array says about its `id` member.
struct IdSeen {
  bool is_text = false;
  std::string_view text;
};

enum class Walked { kFailed, kContainer, kScalar };

class Flattener {
 public:
  Flattener(std::vector<FlatState::Entry>& out, const char* input_end) : out_(out), input_end_(input_end) {}

  // Walks every value, also those under skipped keys (`emit` off), so that
  // the whole text is read and checked.
  Walked walk(od::value value, const std::string& prefix, bool emit, int depth, IdSeen* id, Leaf& scalar) {
    od::json_type type;
    if (value.type().get(type)) return Walked::kFailed;
    switch (type) {
      case od::json_type::object: {
        if (depth + 1 > kMaxStateDepth) return Walked::kFailed;
        od::object object;
        if (value.get_object().get(object)) return Walked::kFailed;
        return walk_object(object, prefix, emit, depth + 1, id) ? Walked::kContainer : Walked::kFailed;
      }
      case od::json_type::array: {
        if (depth + 1 > kMaxStateDepth) return Walked::kFailed;
        od::array array;
        if (value.get_array().get(array)) return Walked::kFailed;
        return walk_array(array, prefix, emit, depth + 1) ? Walked::kContainer : Walked::kFailed;
      }
      case od::json_type::string: {
        if (!string_escapes_ok(value.raw_json_token())) return Walked::kFailed;
        std::string_view text;
        if (value.get_string().get(text)) return Walked::kFailed;
        scalar.kind = Leaf::Kind::kText;
        scalar.text = text;
        break;
      }
      default:
        if (!read_atom(trim(value.raw_json_token()), scalar)) return Walked::kFailed;
    }
    if (emit) out_.emplace_back(prefix, scalar);
    return Walked::kScalar;
  }

  bool walk_object(od::object& object, const std::string& prefix, bool emit, int depth, IdSeen* id) {
    struct Member {
      std::string_view key;
      std::size_t begin;
      std::size_t end;
    };
    std::vector<Member> members;
    bool ascending = true;
    for (auto result : object) {
      od::field field;
      if (std::move(result).get(field)) return false;
      const char* raw_key = field.key().raw();
      std::string_view key;
      if (field.unescaped_key().get(key)) return false;
      if (!surrogates_paired(raw_key, input_end_)) return false;
      const bool skipped = is_skipped_key(key);
      const bool emit_member = emit && !skipped;
      const std::size_t begin = out_.size();
      Leaf scalar;
      const Walked walked =
          walk(field.value(), emit_member ? child_path(prefix, key) : std::string(), emit_member, depth, nullptr, scalar);
      if (walked == Walked::kFailed) return false;
      if (id != nullptr && key == "id") {
        id->is_text = walked == Walked::kScalar && scalar.is_text();
        id->text = scalar.text;
      }
      if (emit_member) {
        if (!members.empty() && !(members.back().key < key)) ascending = false;
        members.push_back({key, begin, out_.size()});
      }
    }
    if (ascending || members.empty()) return true;
    // The reader keeps an object's members in byte order of their keys and
    // the later of two equal keys; equal paths from different members (keys
    // with a "/" or empty keys) then keep the one from the greater key. Only
    // then does the order of the members' leaves matter.
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return members[a].key < members[b].key; });
    bool reorder = false;
    for (std::size_t i = 0; i < order.size() && !reorder; ++i) {
      const std::string_view key = members[order[i]].key;
      if (key.empty() || key.find('/') != std::string_view::npos) reorder = true;
      if (i > 0 && members[order[i - 1]].key == key) reorder = true;
    }
    if (!reorder) return true;
    const std::size_t first = members.front().begin;
    std::vector<FlatState::Entry> sorted;
    sorted.reserve(out_.size() - first);
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i + 1 < order.size() && members[order[i + 1]].key == members[order[i]].key) continue;  // a later one wins
      const Member& member = members[order[i]];
      for (std::size_t k = member.begin; k < member.end; ++k) sorted.push_back(std::move(out_[k]));
    }
    out_.resize(first);
    for (auto& entry : sorted) out_.push_back(std::move(entry));
    return true;
  }

  bool walk_array(od::array& array, const std::string& prefix, bool emit, int depth) {
    struct Element {
      std::size_t begin;
      std::string_view id;
    };
    // Arrays are numbered in the order the walk meets them, the same in
    // both passes; the second pass knows each one's segments beforehand.
    const std::size_t number = next_array_++;
    if (!second_pass_) plans_.emplace_back();
    const std::vector<std::string>* plan = second_pass_ && !plans_[number].empty() ? &plans_[number] : nullptr;
    std::vector<Element> elements;
    bool by_id = true;
    std::size_t index = 0;
    for (auto result : array) {
      od::value value;
      if (std::move(result).get(value)) return false;
      IdSeen id;
      Leaf scalar;
      const std::size_t begin = out_.size();
      std::string path;
      if (emit) path = child_path(prefix, plan != nullptr ? std::string_view((*plan)[index]) : std::to_string(index));
      if (walk(value, path, emit, depth, &id, scalar) == Walked::kFailed) return false;
      if (!id.is_text) by_id = false;
      if (emit) elements.push_back({begin, id.text});
      ++index;
    }
    if (!emit || index == 0 || !by_id || plan != nullptr) return true;
    // Every element is an object with a text id: its leaves go under the id
    // instead of the index.
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const std::size_t head = child_path(prefix, std::to_string(i)).size();
      const std::string segment = child_path(prefix, elements[i].id);
      if (segment.empty()) {
        // An empty id at the root gives the element the empty path, under
        // which every child's path is its segment alone: the leaves cannot
        // be renamed, the second pass walks them with the ids at hand.
        needs_second_pass_ = true;
      }
      const std::size_t end = i + 1 < elements.size() ? elements[i + 1].begin : out_.size();
      for (std::size_t k = elements[i].begin; k < end; ++k) out_[k].first.replace(0, head, segment);
    }
    auto& ids = plans_[number];
    for (const auto& element : elements) ids.emplace_back(element.id);
    return true;
  }

  bool needs_second_pass() const { return needs_second_pass_ && !second_pass_; }
  void start_second_pass() {
    second_pass_ = true;
    next_array_ = 0;
  }

 private:
  std::vector<FlatState::Entry>& out_;
  const char* input_end_;
  std::vector<std::vector<std::string>> plans_;  // per array: its ids, or none for indices
  std::size_t next_array_ = 0;
  bool second_pass_ = false;
  bool needs_second_pass_ = false;
};

bool flatten_document(Storage& storage, std::vector<FlatState::Entry>& out) {
  od::document document;
  if (storage.parser.iterate(storage.input).get(document)) return false;
  od::json_type type;
  if (document.type().get(type)) return false;
  Flattener flattener(out, storage.input.data() + storage.input.size());
  const std::string root;
  for (;;) {
    switch (type) {
      case od::json_type::object: {
        od::object object;
        if (document.get_object().get(object)) return false;
        if (!flattener.walk_object(object, root, true, 1, nullptr)) return false;
        break;
      }
      case od::json_type::array: {
        od::array array;
        if (document.get_array().get(array)) return false;
        if (!flattener.walk_array(array, root, true, 1)) return false;
        break;
      }
      case od::json_type::string: {
        std::string_view raw;
        if (document.raw_json_token().get(raw)) return false;
        if (!string_escapes_ok(raw)) return false;
        Leaf leaf;
        leaf.kind = Leaf::Kind::kText;
        if (document.get_string().get(leaf.text)) return false;
        out.emplace_back(root, leaf);
        break;
      }
      default: {
        // A scalar at the root must be the whole text.
        std::string_view raw;
        if (document.raw_json_token().get(raw)) return false;
        const std::string_view whole = trim(std::string_view(storage.input.data(), storage.input.size()));
        if (trim(raw) != whole) return false;
        Leaf leaf;
        if (!read_atom(whole, leaf)) return false;
        out.emplace_back(root, leaf);
        return true;
      }
    }
    if (!flattener.needs_second_pass()) break;
    out.clear();
    document.rewind();
    flattener.start_second_pass();
  }
  // Nothing may follow the value: the document is at its end only when it
  // has no current location left.
  return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

}  // namespace

const Leaf* FlatState::find(std::string_view path) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), path,
                                      [](const Entry& entry, std::string_view p) { return entry.first < p; });
  if (found == entries_.end() || found->first != path) return nullptr;
  return &found->second;
}

FlatState flatten_state_text(std::string_view text) {
  FlatState flat;
  bool read = false;
  if (!json_reader_would_misread(text)) {
    auto storage = std::make_shared<Storage>();
    storage->input = simdjson::padded_string(text.data(), text.size());
    read = flatten_document(*storage, flat.entries_);
    flat.storage_ = std::move(storage);
  }
  if (!read) {
    flat.entries_.clear();
    flat.entries_.emplace_back(std::string(), Leaf());
    return flat;
  }
  // Paths in byte order; of equal paths the one added last wins.
  auto& entries = flat.entries_;
  std::stable_sort(entries.begin(), entries.end(), [](const FlatState::Entry& a, const FlatState::Entry& b) {
    return a.first < b.first;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (kept > 0 && entries[kept - 1].first == entries[i].first) entries[kept - 1] = std::move(entries[i]);
    else if (kept != i) entries[kept++] = std::move(entries[i]);
    else ++kept;
  }
  entries.resize(kept);
  return flat;
}

bool leaves_equal(const Leaf& a, const Leaf& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Leaf::Kind::kNull: return true;
    case Leaf::Kind::kBoolean: return a.boolean == b.boolean;
    case Leaf::Kind::kText: return a.text == b.text;
    case Leaf::Kind::kUnsigned: return a.unsigned_value == b.unsigned_value;
    case Leaf::Kind::kNegative: return a.negative_value == b.negative_value;
    case Leaf::Kind::kFloating: return a.floating == b.floating;
  }
  return false;
}

std::string leaf_json(const Leaf& leaf) {
  switch (leaf.kind) {
    case Leaf::Kind::kNull: return "null";
    case Leaf::Kind::kBoolean: return leaf.boolean ? "true" : "false";
    case Leaf::Kind::kText: return compact_json(nlohmann::json(std::string(leaf.text)));
    case Leaf::Kind::kUnsigned: return std::to_string(leaf.unsigned_value);
    case Leaf::Kind::kNegative: return std::to_string(leaf.negative_value);
    case Leaf::Kind::kFloating: return compact_json(nlohmann::json(leaf.floating));
  }
  return "null";
}

std::string leaf_text(const Leaf& leaf) {
  if (leaf.is_text()) return plain_text(leaf.text);
  return leaf_json(leaf);
}

}  // namespace velloquine
