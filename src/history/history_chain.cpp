#include "history_chain.h"

#include "sha256.h"
#include "sqlite_db.h"

namespace velloquine {

const char* const kHistorySchema =
    "-- The writing history: when and how much changed, and fingerprints; never the words.\n"
    "-- Each record's hash seals it to the one before; meta.history_head holds the last.\n"
    "CREATE TABLE IF NOT EXISTS history (\n"
    "  seq INTEGER PRIMARY KEY,\n"
    "  at TEXT NOT NULL,\n"
    "  kind TEXT NOT NULL,\n"
    "  path TEXT NOT NULL,\n"
    "  data TEXT NOT NULL,\n"
    "  hash TEXT NOT NULL\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS history_kind_at ON history (kind, at);\n";

const std::string kChainStart(64, '0');

std::string history_record_hash(std::string_view previous_hash, std::int64_t seq, std::string_view at,
                                std::string_view kind, std::string_view path, std::string_view data) {
  std::string text;
  text.reserve(previous_hash.size() + at.size() + kind.size() + path.size() + data.size() + 25);
  text.append(previous_hash).append("\n").append(std::to_string(seq)).append("\n").append(at).append("\n");
  text.append(kind).append("\n").append(path).append("\n").append(data);
  return sha256_hex(text);
}

std::string encode_history_data(const nlohmann::json& data) {
  // nlohmann's objects keep their members sorted by key bytes, and its
  // compact form has no spaces: exactly the stored encoding.
  return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json& json_print_slot(nlohmann::json& data) {
  if (data.is_null()) data = nlohmann::json::object();
  return data["print"];
}

Outcome<HistoryWriter> open_history_writer(sqlite3* db, std::string_view at) {
  HistoryWriter writer{kChainStart, std::string(at), db, 0, std::nullopt};
  auto last = Statement::prepare(db, "SELECT seq FROM history ORDER BY seq DESC LIMIT 1");
  if (!last) return last.failure();
  auto row = last->step();
  if (!row) return row.failure();
  if (*row) {
    auto seq = integer_column(last->handle(), 0);
    if (!seq) return seq.failure();
    writer.last_seq = *seq;
  }

  // The new records chain from the stored head, which in an untouched book
  // is the last record's hash. Where the two differ (records cut off the
  // end, a head changed or deleted) the first new record then breaks the
  // chain, so the check still finds what was done: chaining from the last
  // row and writing a new head would make the history whole again. Without
  // a head the chain starts from the zeros, as an empty history does.
  auto head = Statement::prepare(db, "SELECT value FROM meta WHERE key = 'history_head'");
  if (!head) return head.failure();
  auto found = head->step();
  if (!found) return found.failure();
  if (*found) writer.last_hash = head->column_text(0);
  return writer;
}

Status append_history_record(HistoryWriter& writer, std::string_view kind, std::string_view path,
                             const nlohmann::json& data) {
  const std::string text = encode_history_data(data);
  writer.last_seq += 1;
  writer.last_hash = history_record_hash(writer.last_hash, writer.last_seq, writer.at, kind, path, text);
  if (writer.insert) {
    writer.insert->reset();
  } else {
    auto insert = Statement::prepare(
        writer.db, "INSERT INTO history (seq, at, kind, path, data, hash) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!insert) return insert.failure();
    writer.insert.emplace(std::move(*insert));
  }
  Statement& insert = *writer.insert;
  insert.bind(1, writer.last_seq)
      .bind(2, writer.at)
      .bind(3, kind)
      .bind(4, path)
      .bind(5, text)
      .bind(6, writer.last_hash);
  return insert.run();
}

Status set_history_head(HistoryWriter& writer) {
  auto insert = Statement::prepare(writer.db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('history_head', ?1)");
  if (!insert) return insert.failure();
  insert->bind(1, writer.last_hash);
  return insert->run();
}

}  // namespace velloquine
