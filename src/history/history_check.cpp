/*
 * Checks the stored history chain and turns records into work record entries. verify_history walks
 * the table in seq order, hashes each record together with the stored hash before it, compares the
 * last one with the head in meta, and can hand each row to a visitor on the way. For an entry, the
 * record's data text goes first through a quick reader for plain objects and, where that declines,
 * through the JSON parser's event interface. Both readers must give the same members for the same
 * text, since either may serve a record.
 */
#include "history_check.h"

#include <charconv>
#include <limits>

#include "history_chain.h"
#include "json_text.h"
#include "sqlite_db.h"

namespace velloquine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The members of a record's data an entry takes.
struct EntryData {
  // These defaults are also what an entry shows when its data is no readable object: three zeros
  // and no reason.
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t characters = 0;
  std::optional<std::string> reason;
};

// Reads the members a work record entry takes from a record's data as the
// parser meets them, without building the value: only the top-level object's
// members count, a later member of the same name wins, and anything that is
// no JSON text leaves every member unset.
class EntryDataReader {
 public:
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(std::int64_t n) { return integer(n); }
  // The parser reports whole numbers without a minus sign here. One above the signed maximum, such
  // as 9223372036854775808, does not fit the entry and counts as absent, giving 0.
  bool number_unsigned(std::uint64_t n) {
    return n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? integer(static_cast<std::int64_t>(n))
               : scalar();
  }
  bool number_float(double, const string_t&) { return scalar(); }
  bool string(string_t& text) {
    if (depth_ == 1 && member_ == Member::kReason) {
      reason_ = std::move(text);
      return true;
    }
    return scalar();
  }
  bool binary(binary_t&) { return scalar(); }
  // The value is noted before the depth rises, so a member that holds an object counts as absent:
  // in {"added":5,"added":{"x":1}} the nested object sets added back to 0 at depth 1, and x at
  // depth 2 is ignored.
  bool start_object(std::size_t) {
    if (depth_ == 0) object_ = true;
    else scalar();
    ++depth_;
    return true;
  }
  // A top-level array raises the depth without setting object_, so fill takes nothing from it.
  bool start_array(std::size_t) {
    scalar();
    ++depth_;
    return true;
  }
  bool end_object() { return --depth_, true; }
  bool end_array() { return --depth_, true; }
  bool key(string_t& name) {
    if (depth_ == 1) {
      member_ = name == "added"        ? Member::kAdded
                : name == "removed"    ? Member::kRemoved
                : name == "characters" ? Member::kCharacters
                : name == "reason"     ? Member::kReason
                                       : Member::kOther;
    }
    return true;
  }
  // Answering false makes sax_parse fail, so members read before the error never reach the entry.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // Into the entry's members, when the whole text was one object.
  void fill(EntryData& entry) {
    if (!object_) return;
    entry.added = added_;
    entry.removed = removed_;
    entry.characters = characters_;
    entry.reason = std::move(reason_);
  }

 private:
  enum class Member { kOther, kAdded, kRemoved, kCharacters, kReason };

  // A member's value that is not one it takes: the member counts as absent.
  bool scalar() { return value(0); }
  bool integer(std::int64_t n) { return value(n); }
  bool value(std::int64_t n) {
    // Depth 0 is a bare value with no object around it, and depth 2 or more belongs to a nested
    // value; neither may touch the members.
    if (depth_ != 1) return true;
    switch (member_) {
      case Member::kAdded:
        added_ = n;
        break;
      case Member::kRemoved:
        removed_ = n;
        break;
      case Member::kCharacters:
        characters_ = n;
        break;
      case Member::kReason:
        // A later reason that is no text clears an earlier one, as the last member of a name wins.
        reason_.reset();
        break;
      case Member::kOther:
        break;
    }
    return true;
  }

  // The number of objects and arrays now open; 1 means directly inside the outermost one.
  int depth_ = 0;
  bool object_ = false;
  Member member_ = Member::kOther;
  std::int64_t added_ = 0, removed_ = 0, characters_ = 0;
  std::optional<std::string> reason_;
};

// The data in the form the history writer stores it, read directly: one
// object whose keys are lower-case letters and whose values are whole
// numbers of at most 18 digits, true, false, null or texts of printable
// ASCII without escapes, with nothing between them. Any other text (white
// space, escapes, signs, fractions, longer numbers, other characters,
// nesting, something wrong) answers false and is left to the parser.
bool read_plain_data(std::string_view data, EntryData& entry) {
  const std::size_t n = data.size();
  if (n < 2 || data[0] != '{') return false;
  // Collected apart from the entry, so that answering false halfway leaves the entry untouched for
  // the parser.
  std::int64_t added = 0, removed = 0, characters = 0;
  std::optional<std::string> reason;
  std::size_t i = 1;
  if (data[1] != '}') {
    for (;;) {
      if (i >= n || data[i] != '"') return false;
      const std::size_t key_start = ++i;
      while (i < n && data[i] >= 'a' && data[i] <= 'z') ++i;
      // The test of i + 1 against n comes before data[i + 1] is read, so a text that ends right
      // after a key is declined without reading past its end.
      if (i == key_start || i + 1 >= n || data[i] != '"' || data[i + 1] != ':') return false;
      const std::string_view key = data.substr(key_start, i - key_start);
      i += 2;
      if (i >= n) return false;
      std::optional<std::int64_t> number;
      std::optional<std::string_view> text;
      if (data[i] >= '0' && data[i] <= '9') {
        const std::size_t start = i;
        std::int64_t value = 0;
        for (; i < n && data[i] >= '0' && data[i] <= '9'; ++i) {
          // Declines at the 19th digit, before it is multiplied in. The largest value reached is
          // 999999999999999999, which fits a signed 64-bit number, so the sum cannot overflow.
          if (i - start == 18) return false;
          value = value * 10 + (data[i] - '0');
        }
        // A lone 0 is fine, but 07 is no JSON number and is left to the parser to reject.
        if (data[start] == '0' && i - start > 1) return false;
        number = value;
      } else if (data[i] == '"') {
        const std::size_t start = ++i;
        for (; i < n && data[i] != '"'; ++i) {
          const auto byte = static_cast<unsigned char>(data[i]);
          if (byte < 0x20 || byte >= 0x7F || byte == '\\') return false;
        }
        if (i >= n) return false;
        text = data.substr(start, i - start);
        ++i;
      } else if (data.substr(i, 4) == "true" || data.substr(i, 4) == "null") {
        // The literals leave both number and text empty, so the member below becomes 0 or unset,
        // just as scalar() does in the parser's reader.
        i += 4;
      } else if (data.substr(i, 5) == "false") {
        i += 5;
      } else {
        return false;
      }
      // Assigned even when the value has the wrong type, so a repeated key ends with its last
      // value: {"added":5,"added":"x"} gives 0.
      if (key == "added") added = number.value_or(0);
      else if (key == "removed") removed = number.value_or(0);
      else if (key == "characters") characters = number.value_or(0);
      else if (key == "reason") reason = text ? std::optional<std::string>(*text) : std::nullopt;
      if (i < n && data[i] == ',') {
        ++i;
        continue;
      }
      if (i >= n || data[i] != '}') return false;
      break;
    }
  }
  // Here i stands on the closing brace, which must be the last byte. For {} that is i = 1 and n =
  // 2; anything after the brace is left to the parser.
  if (i + 1 != n) return false;
  entry.added = added;
  entry.removed = removed;
  entry.characters = characters;
  entry.reason = std::move(reason);
  return true;
}

// Never fails: a text that both readers refuse, or that one of the two checks before the parser
// stops, yields the default entry.
EntryData read_entry_data(std::string_view data) {
  EntryData entry;
  if (read_plain_data(data, entry)) return entry;
  if (json_reader_would_misread(data) || nests_deeper_than(data, 128)) return entry;
  EntryDataReader reader;
  if (json::sax_parse(data.begin(), data.end(), &reader)) reader.fill(entry);
  return entry;
}

void append_number(std::string& out, std::int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code needs no test.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Both public overloads end here, which keeps their output the same byte for byte. A missing
// reason is written as null, so each entry has all seven members.
void append_entry(std::string& out, std::string_view at, std::string_view kind, std::string_view path,
                  std::int64_t added, std::int64_t removed, std::int64_t characters,
                  const std::optional<std::string>& reason) {
  out.append("{\"at\":");
  append_json_string(out, at);
  out.append(",\"kind\":");
  append_json_string(out, kind);
  out.append(",\"path\":");
  append_json_string(out, path);
  out.append(",\"added\":");
  append_number(out, added);
  out.append(",\"removed\":");
  append_number(out, removed);
  out.append(",\"characters\":");
  append_number(out, characters);
  out.append(",\"reason\":");
  if (reason) append_json_string(out, *reason);
  else out.append("null");
  out.push_back('}');
}

}  // namespace

Outcome<bool> table_exists(sqlite3* db, const char* name) {
  return query_flag(db, "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE name = ?1)", name);
}

// An empty optional means that the query worked and found no row; a failing query is passed on as
// a failure, so the two are not confused.
Outcome<std::optional<std::string>> read_history_head(sqlite3* db) {
  auto query = Statement::prepare(db, "SELECT value FROM meta WHERE key = 'history_head'");
  if (!query) return query.failure();
  auto row = query->step();
  if (!row) return row.failure();
  if (!*row) return std::optional<std::string>{};
  auto value = text_column(query->handle(), 0);
  if (!value) return value.failure();
  return std::optional<std::string>{std::move(*value)};
}

Outcome<HistoryCheck> verify_history(sqlite3* db) { return verify_history(db, nullptr); }

// A break does not stop the walk: the remaining rows are still counted and visited, and broken_at
// keeps the first one. Only a failing read ends it early, and then no check is returned.
Outcome<HistoryCheck> verify_history(sqlite3* db, const HistoryRowVisitor& visit) {
  HistoryCheck check;
  auto present = table_exists(db, "history");
  if (!present) return present.failure();
  // A book without the table passes with the defaults: no entries, intact.
  if (!*present) return check;

  auto rows = Statement::prepare(db, "SELECT seq, at, kind, path, data, hash FROM history ORDER BY seq");
  if (!rows) return rows.failure();
  std::string previous = kChainStart;
  std::int64_t count = 0;
  for (;;) {
    auto row = rows->step();
    if (!row) return row.failure();
    if (!*row) break;
    sqlite3_stmt* stmt = rows->handle();
    auto seq = integer_column(stmt, 0);
    if (!seq) return seq.failure();
    Outcome<std::string_view> texts[5] = {text_column_view(stmt, 1), text_column_view(stmt, 2),
                                          text_column_view(stmt, 3), text_column_view(stmt, 4),
                                          text_column_view(stmt, 5)};
    for (const auto& text : texts)
      if (!text) return text.failure();
    const std::string_view stored_hash = *texts[4];

    // Seqs run from 1 without gaps, so the count is also the seq expected here. With records 1, 2
    // and 4 stored, the third row has count 3 and seq 4, and broken_at becomes 4.
    ++count;
    // Kept apart: a gap in the numbers is found without hashing the record.
    if (*seq != count) {  // NOLINT(bugprone-branch-clone)
      if (!check.broken_at) check.broken_at = *seq;
    } else if (history_record_hash(previous, *seq, *texts[0], *texts[1], *texts[2], *texts[3]) != stored_hash) {
      if (!check.broken_at) check.broken_at = *seq;
    }
    // Continues from the stored hash, not the recomputed one, because that is what the next record
    // was sealed to. It is copied since the row's texts do not outlast the next step.
    previous.assign(stored_hash);
    if (visit) visit(*texts[0], *texts[1], *texts[2], *texts[3]);
  }

  auto head = read_history_head(db);
  if (!head) return head.failure();
  // Finds records cut off the end, which leave the rest of the chain whole. If records 4 and 5 of
  // five are deleted, 1 to 3 still match, but the head holds the hash of 5, so broken_at becomes
  // 3. The count serves as the last seq because an unbroken walk has no gaps.
  if (count > 0 && !check.broken_at && (!*head || **head != previous)) check.broken_at = count;
  check.entries = count;
  check.intact = !check.broken_at;
  return check;
}

// ordered_json keeps the members in the order they are set here, where plain json would sort them
// by name.
ordered_json write_history_check(const HistoryCheck& check) {
  ordered_json out = ordered_json::object();
  out["entries"] = check.entries;
  out["intact"] = check.intact;
  out["broken_at"] = check.broken_at ? ordered_json(*check.broken_at) : ordered_json(nullptr);
  return out;
}

WorkRecordEntry work_record_entry(std::string at, std::string kind, std::string path, std::string_view data) {
  EntryData members = read_entry_data(data);
  return WorkRecordEntry{std::move(at),   std::move(kind),    std::move(path),          members.added,
                         members.removed, members.characters, std::move(members.reason)};
}

void append_work_record_entry(std::string& out, const WorkRecordEntry& entry) {
  append_entry(out, entry.at, entry.kind, entry.path, entry.added, entry.removed, entry.characters, entry.reason);
}

void append_work_record_entry(std::string& out, std::string_view at, std::string_view kind, std::string_view path,
                              std::string_view data) {
  const EntryData members = read_entry_data(data);
  append_entry(out, at, kind, path, members.added, members.removed, members.characters, members.reason);
}

}  // namespace velloquine
