/*
 * Helpers that make a book file, record saves into its history and read the outcome back as plain
 * values a test can compare. A test opens a fresh book, passes its raw sqlite3 pointer to each
 * save, then reads the records or a meta value through the same pointer. The Db returned at the
 * start owns that connection, so it must outlive those calls.
 */
#pragma once
// Book files for the history tests, made directly on a connection.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "book_file.h"
#include "history_chain.h"
#include "history_recording.h"
#include "sqlite_db.h"

namespace velloquine::testing {

// An empty book file with the book tables (and no history yet).
inline Db open_fresh_book(const std::string& path) {
  auto db = open_book_connection(path);
  EXPECT_TRUE(db.ok()) << db.error();
  EXPECT_TRUE(exec_batch(db->get(), kBookSchema).ok());
  // The move hands the connection out of the local result, so the caller becomes its owner.
  return std::move(*db);
}

inline std::vector<HistoryRecord> read_history(sqlite3* db) {
  std::vector<HistoryRecord> records;
  auto rows = Statement::prepare(db, "SELECT seq, at, kind, path, data, hash FROM history ORDER BY seq");
  if (!rows) return records;  // no history table yet
  while (*rows->step()) {
    records.push_back(HistoryRecord{rows->column_int64(0), rows->column_text(1), rows->column_text(2),
                                    rows->column_text(3), rows->column_text(4), rows->column_text(5)});
  }
  return records;
}

inline std::string meta_value(sqlite3* db, const std::string& key) {
  auto query = Statement::prepare(db, "SELECT value FROM meta WHERE key = ?1");
  EXPECT_TRUE(query.ok());
  query->bind(1, key);
  auto row = query->step();
  return row.ok() && *row ? query->column_text(0) : std::string("<none>");
}

inline void save(sqlite3* db, const std::string& before, const std::string& after, const std::string& at,
                 const std::vector<StoredPicture>& added = {}, const std::vector<std::string>& removed = {},
                 std::int64_t pasted = 0) {
  const Status status =
      in_transaction(db, [&] { return record_save_history(db, before, after, at, added, removed, pasted); });
  // ASSERT leaves only this helper, so the calling test carries on after a failed save.
  ASSERT_TRUE(status.ok()) << status.error();
}

// kind + " " + path + " " + data of each record, for compact expectations.
inline std::vector<std::string> summaries(const std::vector<HistoryRecord>& records, std::size_t from = 0) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < records.size(); ++i) {
    // An empty path leaves two spaces: kind "paste" with data "{}" gives "paste  {}".
    out.push_back(records[i].kind + " " + records[i].path + " " + records[i].data);
  }
  return out;
}

}  // namespace velloquine::testing
