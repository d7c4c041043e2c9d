#include "history_check.h"

#include <limits>

#include "history_chain.h"
#include "json_text.h"
#include "sqlite_db.h"

namespace velloquine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

std::int64_t integer_member(const json& data, const char* name) {
  const auto found = data.find(name);
  if (found == data.end()) return 0;
  if (found->is_number_integer() && !found->is_number_unsigned()) return found->get<std::int64_t>();
  if (found->is_number_unsigned()) {
    const auto n = found->get<std::uint64_t>();
    return n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? static_cast<std::int64_t>(n) : 0;
  }
  return 0;
}

}  // namespace

Outcome<bool> table_exists(sqlite3* db, const char* name) {
  return query_flag(db, "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE name = ?1)", name);
}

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

Outcome<HistoryCheck> verify_history(sqlite3* db) {
  HistoryCheck check;
  auto present = table_exists(db, "history");
  if (!present) return present.failure();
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

    ++count;
    if (*seq != count) {
      if (!check.broken_at) check.broken_at = *seq;
    } else if (history_record_hash(previous, *seq, *texts[0], *texts[1], *texts[2], *texts[3]) != stored_hash) {
      if (!check.broken_at) check.broken_at = *seq;
    }
    previous.assign(stored_hash);
  }

  auto head = read_history_head(db);
  if (!head) return head.failure();
  if (count > 0 && !check.broken_at && (!*head || **head != previous)) check.broken_at = count;
  check.entries = count;
  check.intact = !check.broken_at;
  return check;
}

ordered_json write_history_check(const HistoryCheck& check) {
  ordered_json out = ordered_json::object();
  out["entries"] = check.entries;
  out["intact"] = check.intact;
  out["broken_at"] = check.broken_at ? ordered_json(*check.broken_at) : ordered_json(nullptr);
  return out;
}

WorkRecordEntry work_record_entry(std::string at, std::string kind, std::string path, std::string_view data) {
  WorkRecordEntry entry{std::move(at), std::move(kind), std::move(path), 0, 0, 0, std::nullopt};
  const auto value = parse_json_limited(data, 128);
  if (!value || !value->is_object()) return entry;
  const json& parsed = *value;
  entry.added = integer_member(parsed, "added");
  entry.removed = integer_member(parsed, "removed");
  entry.characters = integer_member(parsed, "characters");
  if (const auto reason = parsed.find("reason"); reason != parsed.end() && reason->is_string()) {
    entry.reason = reason->get<std::string>();
  }
  return entry;
}

ordered_json write_work_record_entry(const WorkRecordEntry& entry) {
  ordered_json out = ordered_json::object();
  out["at"] = entry.at;
  out["kind"] = entry.kind;
  out["path"] = entry.path;
  out["added"] = entry.added;
  out["removed"] = entry.removed;
  out["characters"] = entry.characters;
  out["reason"] = entry.reason ? ordered_json(*entry.reason) : ordered_json(nullptr);
  return out;
}

}  // namespace velloquine
