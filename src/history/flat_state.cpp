#include "flat_state.h"

#include <cstring>

#include <simdjson.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "json_text.h"
#include "plain_text.h"
#include "state_reader.h"

namespace velloquine {
namespace {

using namespace state_reader;

bool is_skipped_key(std::string_view key) {
  constexpr std::array<std::string_view, 6> kSkipped = {"open",           "updatedAt",       "storyStep",
                                                        "selectedCastId", "selectedPlaceId", "ostrelScreenSeen"};
  return std::find(kSkipped.begin(), kSkipped.end(), key) != kSkipped.end();
}

// The paths of the leaves, one after another in blocks that never move.
class PathTexts {
 public:
  PathText keep(std::string_view path) {
    if (path.size() > left_) {
      const std::size_t size = std::max(path.size(), kBlock);
      blocks_.emplace_back(new char[size]);
      next_ = blocks_.back().get();
      left_ = size;
    }
    if (!path.empty()) std::memcpy(next_, path.data(), path.size());
    const PathText kept(std::string_view(next_, path.size()));
    next_ += path.size();
    left_ -= path.size();
    return kept;
  }

 private:
  static constexpr std::size_t kBlock = 16 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

struct Storage {
  PaddedText input;
  DecodedTexts decoded;
  PathTexts paths;
};

enum class Walked { kFailed, kContainer, kScalar };

// Whether a key, from just after its opening quotation mark, reads "id"
// once its escapes are decoded.
bool is_id_key(const char* raw, const char* end) {
  if (raw[0] == 'i' && raw[1] == 'd' && raw[2] == '"') return true;
  long units[2] = {0, 0};
  int count = 0;
  const char* p = raw;
  while (p < end && *p != '"') {
    if (count == 2) return false;
    if (*p != '\\') {
      units[count++] = static_cast<unsigned char>(*p++);
    } else if (p + 1 < end && p[1] == 'u') {
      const long unit = escaped_unit(p, end);
      if (unit < 0) return false;
      units[count++] = unit;
      p += 6;
    } else {
      units[count++] = -1;  // a short escape, never a letter
      p += 2;
    }
  }
  return count == 2 && units[0] == 'i' && units[1] == 'd';
}

// The decimal segments 0 … count − 1 in byte order of their texts, each
// number followed by those that start with it.
void index_text_order(std::size_t count, std::vector<std::uint32_t>& order) {
  order.clear();
  if (count == 0) return;
  order.push_back(0);
  std::vector<std::uint64_t> pending;
  for (std::uint64_t first = 9; first >= 1; --first) {
    if (first < count) pending.push_back(first);
  }
  while (!pending.empty()) {
    const std::uint64_t n = pending.back();
    pending.pop_back();
    order.push_back(static_cast<std::uint32_t>(n));
    for (std::uint64_t digit = 10; digit-- > 0;) {
      const std::uint64_t next = n * 10 + digit;
      if (next < count) pending.push_back(next);
    }
  }
}

class Flattener {
 public:
  Flattener(std::vector<FlatState::Entry>& out, od::parser& parser, Storage& storage)
      : out_(out),
        parser_(parser),
        decoded_(storage.decoded),
        paths_(storage.paths),
        input_end_(storage.input.data() + storage.input.size()) {}

  // Walks every value, also those under skipped keys (`emit` off), so that
  // the whole text is read and checked. The path of `value` is path_.
  Walked walk(od::value value, bool emit, int depth, Leaf& scalar) {
    od::json_type type;
    if (value.type().get(type)) return Walked::kFailed;
    switch (type) {
      case od::json_type::object: {
        if (depth + 1 > kMaxStateDepth) return Walked::kFailed;
        od::object object;
        if (value.get_object().get(object)) return Walked::kFailed;
        return walk_object(object, emit, depth + 1) ? Walked::kContainer : Walked::kFailed;
      }
      case od::json_type::array: {
        if (depth + 1 > kMaxStateDepth) return Walked::kFailed;
        od::array array;
        if (value.get_array().get(array)) return Walked::kFailed;
        return walk_array(array, emit, depth + 1) ? Walked::kContainer : Walked::kFailed;
      }
      case od::json_type::string: {
        const std::string_view raw = value.raw_json_token();
        std::optional<std::string_view> body;
        // A text without escapes is its bytes as they stand. It is still
        // taken from the parser, which then checks what follows it (a value
        // left unread is skipped unchecked).
        if (raw.find('\\') == std::string_view::npos) body = plain_string_body(raw);
        if (!body && !string_escapes_ok(raw)) return Walked::kFailed;
        od::raw_json_string string;
        if (value.get_raw_json_string().get(string)) return Walked::kFailed;
        if (body) {
          scalar.text = *body;
        } else if (decoded_.decode(parser_, string, raw.size()).get(scalar.text)) {
          return Walked::kFailed;
        }
        scalar.kind = Leaf::Kind::kText;
        break;
      }
      default:
        if (!read_atom(trim_json_space(value.raw_json_token()), scalar)) return Walked::kFailed;
    }
    if (emit) out_.emplace_back(paths_.keep(path_), scalar);
    return Walked::kScalar;
  }

  bool walk_object(od::object& object, bool emit, int depth) {
    const std::size_t base = members_.size();
    const std::size_t mark = path_.size();
    for (auto result : object) {
      od::field field;
      if (std::move(result).get(field)) return false;
      const char* raw_key = field.key().raw();
      std::string_view key;
      if (field.unescaped_key().get(key)) return false;
      if (!surrogates_paired(raw_key, input_end_)) return false;
      const bool emit_member = emit && !is_skipped_key(key);
      const std::size_t begin = out_.size();
      if (emit_member) push_segment(key);
      Leaf scalar;
      const Walked walked = walk(field.value(), emit_member, depth, scalar);
      path_.resize(mark);
      if (walked == Walked::kFailed) return false;
      if (emit_member) members_.push_back({key, begin, out_.size()});
    }
    if (members_.size() > base) order_members(base, true);
    members_.resize(base);
    return true;
  }

  bool walk_array(od::array& array, bool emit, int depth) {
    if (!emit) {
      for (auto result : array) {
        od::value value;
        if (std::move(result).get(value)) return false;
        Leaf scalar;
        if (walk(value, false, depth, scalar) == Walked::kFailed) return false;
      }
      return true;
    }
    // When every element is an object with a text id, its leaves go under
    // the id instead of the index; the ids are read before the walk.
    const std::size_t id_base = ids_.size();
    bool by_id = false;
    if (!read_ids(array, by_id)) return false;
    const std::size_t base = members_.size();
    const std::size_t mark = path_.size();
    std::size_t index = 0;
    char digits[24];
    for (auto result : array) {
      od::value value;
      if (std::move(result).get(value)) return false;
      std::string_view segment;
      if (by_id) {
        if (id_base + index >= ids_.size()) return false;
        segment = ids_[id_base + index];
      } else {
        segment = std::string_view(
            digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, index).ptr - digits));
      }
      const std::size_t begin = out_.size();
      push_segment(segment);
      Leaf scalar;
      const Walked walked = walk(value, true, depth, scalar);
      path_.resize(mark);
      if (walked == Walked::kFailed) return false;
      members_.push_back({by_id ? segment : std::string_view(), begin, out_.size()});
      ++index;
    }
    if (by_id && index != ids_.size() - id_base) return false;
    if (by_id) {
      order_members(base, false);
    } else if (index > 10) {
      // Index segments are distinct digits only, so their leaves need only
      // come in the byte order of the indices' texts.
      index_text_order(index, order_);
      permute(base);
    }
    members_.resize(base);
    ids_.resize(id_base);
    return true;
  }

  // Whether some object or array had segments that could not be put in
  // order one by one (an empty one, one with a "/", repeated ones): then
  // the whole list is sorted, and of equal paths the later one kept.
  bool needs_sort() const { return needs_sort_; }

 private:
  // A member of an object or an element of an array, with the range of its
  // leaves in out_.
  struct Member {
    std::string_view segment;
    std::size_t begin;
    std::size_t end;
  };

  void push_segment(std::string_view segment) {
    if (!path_.empty()) path_.push_back('/');
    path_.append(segment);
  }

  // Whether ordering by segment puts whole ranges in path order: neither
  // segment empty or holding a "/", and the later not the earlier followed
  // by a byte below "/" (so "a" then "a-": "a-" < "a/…").
  static bool orderly_pair(std::string_view earlier, std::string_view later) {
    if (!(earlier < later)) return false;
    return !(later.size() > earlier.size() && later.compare(0, earlier.size(), earlier) == 0 &&
             static_cast<unsigned char>(later[earlier.size()]) < '/');
  }
  static bool orderly_segment(std::string_view segment) {
    return !segment.empty() && segment.find('/') == std::string_view::npos;
  }

  // Puts the ranges of the members from `base` on in path order when their
  // segments allow it; else leaves the whole list to be sorted at the end.
  void order_members(std::size_t base, bool object) {
    const std::size_t count = members_.size() - base;
    bool ascending = true;
    bool orderly = true;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view segment = members_[base + i].segment;
      if (!orderly_segment(segment)) orderly = false;
      if (i == 0) continue;
      const std::string_view earlier = members_[base + i - 1].segment;
      if (!(earlier < segment)) ascending = false;
      else if (!orderly_pair(earlier, segment)) orderly = false;
    }
    if (ascending && orderly) return;
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) order_[i] = static_cast<std::uint32_t>(i);
    if (!ascending) {
      std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return members_[base + a].segment < members_[base + b].segment;
      });
      for (std::size_t i = 1; i < count && orderly; ++i) {
        orderly = orderly_pair(members_[base + order_[i - 1]].segment, members_[base + order_[i]].segment);
      }
    }
    if (orderly) {
      permute(base);
      return;
    }
    needs_sort_ = true;
    // An array's elements keep their order: of equal paths the later wins.
    if (ascending || !object) return;
    // The reader keeps an object's members in byte order of their keys and
    // the later of two equal keys; equal paths from different members (keys
    // with a "/" or empty keys) then keep the one from the greater key. Only
    // then does the order of the members' leaves matter.
    bool reorder = false;
    for (std::size_t i = 0; i < count && !reorder; ++i) {
      const std::string_view key = members_[base + order_[i]].segment;
      if (key.empty() || key.find('/') != std::string_view::npos) reorder = true;
      if (i > 0 && members_[base + order_[i - 1]].segment == key) reorder = true;
    }
    if (!reorder) return;
    const std::size_t first = members_[base].begin;
    scratch_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 1 < count && members_[base + order_[i + 1]].segment == members_[base + order_[i]].segment) continue;
      const Member& member = members_[base + order_[i]];
      for (std::size_t k = member.begin; k < member.end; ++k) scratch_.push_back(std::move(out_[k]));
    }
    out_.resize(first);
    for (auto& entry : scratch_) out_.push_back(std::move(entry));
  }

  // Moves the ranges of the members from `base` on into the order order_ gives.
  void permute(std::size_t base) {
    const std::size_t first = members_[base].begin;
    scratch_.clear();
    for (const std::uint32_t i : order_) {
      const Member& member = members_[base + i];
      for (std::size_t k = member.begin; k < member.end; ++k) scratch_.push_back(std::move(out_[k]));
    }
    std::move(scratch_.begin(), scratch_.end(), out_.begin() + static_cast<std::ptrdiff_t>(first));
  }

  // Reads the text ids of the elements onto ids_ when every element is an
  // object whose last "id" member is a text, and goes back to the start.
  bool read_ids(od::array& array, bool& by_id) {
    const std::size_t base = ids_.size();
    bool all = true;
    for (auto result : array) {
      od::value value;
      if (std::move(result).get(value)) return false;
      od::json_type type;
      if (value.type().get(type)) return false;
      if (type != od::json_type::object) {
        all = false;
        break;
      }
      od::object object;
      if (value.get_object().get(object)) return false;
      bool is_text = false;
      std::string_view id;
      for (auto member : object) {
        od::field field;
        if (std::move(member).get(field)) return false;
        if (!is_id_key(field.key().raw(), input_end_)) continue;
        od::value id_value = field.value();
        od::json_type id_type;
        if (id_value.type().get(id_type)) return false;
        is_text = id_type == od::json_type::string;
        if (!is_text) continue;
        const std::string_view raw = id_value.raw_json_token();
        std::optional<std::string_view> body;
        if (raw.find('\\') == std::string_view::npos) body = plain_string_body(raw);
        od::raw_json_string escaped;
        if (id_value.get_raw_json_string().get(escaped)) return false;
        if (body) {
          id = *body;
        } else {
          if (decoded_.decode(parser_, escaped, raw.size()).get(id)) return false;
        }
      }
      if (!is_text) {
        all = false;
        break;
      }
      ids_.push_back(id);
    }
    by_id = all && ids_.size() > base;
    if (!by_id) ids_.resize(base);
    bool started = false;
    return !array.reset().get(started);
  }

  std::vector<FlatState::Entry>& out_;
  od::parser& parser_;
  DecodedTexts& decoded_;
  PathTexts& paths_;
  const char* input_end_;
  std::string path_;                   // the path of the value being walked
  std::vector<Member> members_;        // of the objects and arrays being walked, innermost last
  std::vector<std::string_view> ids_;  // the ids of the arrays being walked, innermost last
  std::vector<std::uint32_t> order_;
  std::vector<FlatState::Entry> scratch_;
  bool needs_sort_ = false;
};

bool flatten_document(Storage& storage, std::vector<FlatState::Entry>& out, bool& object, bool& needs_sort) {
  od::parser& parser = thread_parser();
  od::document document;
  if (parser.iterate(storage.input.data(), storage.input.size(), storage.input.size() + PaddedText::kPadding)
          .get(document)) {
    return false;
  }
  od::json_type type;
  if (document.type().get(type)) return false;
  Flattener flattener(out, parser, storage);
  switch (type) {
    case od::json_type::object: {
      od::object root;
      if (document.get_object().get(root)) return false;
      if (!flattener.walk_object(root, true, 1)) return false;
      object = true;
      break;
    }
    case od::json_type::array: {
      od::array array;
      if (document.get_array().get(array)) return false;
      if (!flattener.walk_array(array, true, 1)) return false;
      break;
    }
    case od::json_type::string: {
      std::string_view raw;
      if (document.raw_json_token().get(raw)) return false;
      if (!string_escapes_ok(raw)) return false;
      od::raw_json_string string;
      if (document.get_raw_json_string().get(string)) return false;
      Leaf leaf;
      leaf.kind = Leaf::Kind::kText;
      if (storage.decoded.decode(parser, string, raw.size()).get(leaf.text)) return false;
      out.emplace_back(PathText(), leaf);
      break;
    }
    default: {
      // A scalar at the root must be the whole text.
      std::string_view raw;
      if (document.raw_json_token().get(raw)) return false;
      const std::string_view whole = trim_json_space(storage.input.view());
      if (trim_json_space(raw) != whole) return false;
      Leaf leaf;
      if (!read_atom(whole, leaf)) return false;
      out.emplace_back(PathText(), leaf);
      return true;
    }
  }
  needs_sort = flattener.needs_sort();
  // Nothing may follow the value: the document is at its end only when it
  // has no current location left.
  return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

bool flatten_document_with_thread_parser(Storage& storage, std::vector<FlatState::Entry>& out, bool& object,
                                         bool& needs_sort) {
  const bool read = flatten_document(storage, out, object, needs_sort);
  od::parser& parser = thread_parser();
  if (parser.capacity() > kLargestKeptCapacity) parser = od::parser();
  return read;
}

// Reads the text as it stands. False where it is no JSON value within the
// depth limit, the entries then left as they fell.
bool flatten_into(Storage& storage, std::vector<FlatState::Entry>& entries, bool& object, bool& needs_sort) {
  // A NUL byte stands nowhere in a JSON text: outside a string it is no
  // token, inside one a control character left unescaped, either of which
  // the parser refuses. A byte-order mark it would pass over.
  if (storage.input.size() == 0 || storage.input.view().substr(0, 3) == "\xEF\xBB\xBF") return false;
  return flatten_document_with_thread_parser(storage, entries, object, needs_sort);
}

}  // namespace

const Leaf* FlatState::find(std::string_view path) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), path,
                                      [](const Entry& entry, std::string_view p) { return entry.first < p; });
  if (found == entries_.end() || found->first != path) return nullptr;
  return &found->second;
}

FlatState flatten_state_text(std::string_view text) { return flatten_state_text(PaddedText::copy_of(text)); }

FlatState flatten_state_text(PaddedText text) {
  FlatState flat;
  bool needs_sort = false;
  auto storage = std::make_shared<Storage>();
  storage->input = std::move(text);
  bool read = flatten_into(*storage, flat.entries_, flat.object_, needs_sort);
  if (!read) {
    // The text the page reads in its place, where that is another.
    if (auto page = page_reading_of(storage->input.view())) {
      storage = std::make_shared<Storage>();
      storage->input = PaddedText::copy_of(*page);
      flat.entries_.clear();
      flat.object_ = needs_sort = false;
      read = flatten_into(*storage, flat.entries_, flat.object_, needs_sort);
    }
  }
  flat.storage_ = std::move(storage);
  if (!read) {
    flat.entries_.clear();
    flat.entries_.emplace_back(PathText(), Leaf());
    flat.object_ = false;
    return flat;
  }
  if (!needs_sort) return flat;
  // Paths in byte order; of equal paths the one added last wins.
  auto& entries = flat.entries_;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const FlatState::Entry& a, const FlatState::Entry& b) { return a.first < b.first; });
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
    case Leaf::Kind::kNull:
      return true;
    case Leaf::Kind::kBoolean:
      return a.boolean == b.boolean;
    case Leaf::Kind::kText:
      return a.text == b.text;
    case Leaf::Kind::kUnsigned:
      return a.unsigned_value == b.unsigned_value;
    case Leaf::Kind::kNegative:
      return a.negative_value == b.negative_value;
    case Leaf::Kind::kFloating:
      return a.floating == b.floating;
  }
  return false;
}

std::string leaf_json(const Leaf& leaf) {
  switch (leaf.kind) {
    case Leaf::Kind::kNull:
      return "null";
    case Leaf::Kind::kBoolean:
      return leaf.boolean ? "true" : "false";
    case Leaf::Kind::kText:
      return compact_json(nlohmann::json(std::string(leaf.text)));
    case Leaf::Kind::kUnsigned:
      return std::to_string(leaf.unsigned_value);
    case Leaf::Kind::kNegative:
      return std::to_string(leaf.negative_value);
    case Leaf::Kind::kFloating:
      return compact_json(nlohmann::json(leaf.floating));
  }
  return "null";
}

std::string leaf_text(const Leaf& leaf) {
  if (leaf.is_text()) return plain_text(leaf.text);
  return leaf_json(leaf);
}

}  // namespace velloquine
