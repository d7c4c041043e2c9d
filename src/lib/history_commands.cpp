// The two commands that read a book's writing history back.

#include "book_file.h"
#include "command_bodies.h"
#include "history_check.h"
#include "json_text.h"
#include "sqlite_db.h"

namespace velloquine {

CommandResult book_history_check_command(AppHandle&, const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  auto check = verify_history(db->get());
  if (!check) return check.failure();
  return compact_json(write_history_check(*check));
}

// The answer is written out as text while the rows come: for a history of
// many thousands of records, a JSON value of every entry held whole before
// writing would cost more than checking the chain does.
CommandResult book_work_record_command(AppHandle&, const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  auto check = verify_history(db->get());
  if (!check) return check.failure();

  std::string out = "{\"check\":" + compact_json(write_history_check(*check)) + ",\"entries\":[";
  auto has_history = table_exists(db->get(), "history");
  if (!has_history) return has_history.failure();
  if (*has_history) {
    auto rows = Statement::prepare(db->get(), "SELECT at, kind, path, data FROM history ORDER BY seq");
    if (!rows) return rows.failure();
    out.reserve(out.size() + static_cast<std::size_t>(check->entries) * 160);
    bool first = true;
    for (;;) {
      auto row = rows->step();
      if (!row) return row.failure();
      if (!*row) break;
      sqlite3_stmt* stmt = rows->handle();
      Outcome<std::string> texts[4] = {text_column(stmt, 0), text_column(stmt, 1), text_column(stmt, 2),
                                       text_column(stmt, 3)};
      for (const auto& text : texts)
        if (!text) return text.failure();
      if (!first) out.push_back(',');
      first = false;
      append_work_record_entry(
          out, work_record_entry(std::move(*texts[0]), std::move(*texts[1]), std::move(*texts[2]), *texts[3]));
    }
  }
  out.append("],\"head\":");

  std::optional<std::string> head;
  auto has_meta = table_exists(db->get(), "meta");
  if (!has_meta) return has_meta.failure();
  if (*has_meta) {
    auto stored = read_history_head(db->get());
    if (!stored) return stored.failure();
    head = std::move(*stored);
  }
  if (head) append_json_string(out, *head);
  else out.append("null");
  out.push_back('}');
  return out;
}

}  // namespace velloquine
