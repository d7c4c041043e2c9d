// The two commands that read a book's writing history back.

#include "book_file.h"
#include "command_bodies.h"
#include "history_check.h"
#include "json_text.h"
#include "sqlite_db.h"

namespace velloquine {

using nlohmann::ordered_json;

CommandResult book_history_check_command(AppHandle&, const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  auto check = verify_history(db->get());
  if (!check) return check.failure();
  return compact_json(write_history_check(*check));
}

CommandResult book_work_record_command(AppHandle&, const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  auto check = verify_history(db->get());
  if (!check) return check.failure();

  ordered_json entries = ordered_json::array();
  auto has_history = table_exists(db->get(), "history");
  if (!has_history) return has_history.failure();
  if (*has_history) {
    auto rows = Statement::prepare(db->get(), "SELECT at, kind, path, data FROM history ORDER BY seq");
    if (!rows) return rows.failure();
    for (;;) {
      auto row = rows->step();
      if (!row) return row.failure();
      if (!*row) break;
      sqlite3_stmt* stmt = rows->handle();
      Outcome<std::string> texts[4] = {text_column(stmt, 0), text_column(stmt, 1), text_column(stmt, 2),
                                       text_column(stmt, 3)};
      for (const auto& text : texts)
        if (!text) return text.failure();
      entries.push_back(write_work_record_entry(
          work_record_entry(std::move(*texts[0]), std::move(*texts[1]), std::move(*texts[2]), *texts[3])));
    }
  }

  ordered_json head = nullptr;
  auto has_meta = table_exists(db->get(), "meta");
  if (!has_meta) return has_meta.failure();
  if (*has_meta) {
    auto stored = read_history_head(db->get());
    if (!stored) return stored.failure();
    if (*stored) head = **stored;
  }

  ordered_json record = ordered_json::object();
  record["check"] = write_history_check(*check);
  record["entries"] = std::move(entries);
  record["head"] = std::move(head);
  return compact_json(record);
}

}  // namespace velloquine
