#pragma once
// Thin ownership helpers over SQLite's C interface. SQLite's own messages are
// the error texts, passed on unchanged.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "outcome.h"
#include "padded_text.h"

namespace velloquine {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

std::string db_error(sqlite3* db);

// The text for a query that should have given a row and gave none.
inline constexpr const char* kNoRowsText = "Query returned no rows";

// Runs one or more statements, ignoring any rows they return.
Status exec_batch(sqlite3* db, const char* sql);

// Runs `work` inside "BEGIN DEFERRED" … "COMMIT". When anything fails the
// transaction is rolled back (when SQLite still has one open; a failing
// rollback is ignored) and the first error's text is returned.
template <typename Work>
Status in_transaction(sqlite3* db, Work&& work);

// The same for work that writes, begun with "BEGIN IMMEDIATE": the write lock
// is taken at the start, so another holder is waited for up to the busy
// timeout. (A deferred transaction that has read gives up at once when it
// cannot become the writer: SQLite calls no busy handler there.)
template <typename Work>
Status in_write_transaction(sqlite3* db, Work&& work);

class Statement {
 public:
  static Outcome<Statement> prepare(sqlite3* db, std::string_view sql);
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  Statement& bind(int index, std::string_view text);
  // The same without SQLite taking a copy: `text` must stay as it is until
  // the statement is finalized or bound anew.
  Statement& bind_unowned(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);
  Statement& bind_blob(int index, std::string_view bytes);

  // One step: true when a row is ready, false when the statement is done.
  Outcome<bool> step();
  // Steps until done (for statements that return no rows).
  Status run();
  // Clears the bindings' results so the statement can run again.
  void reset();

  sqlite3_stmt* handle() const { return stmt_; }
  int column_type(int column) const { return sqlite3_column_type(stmt_, column); }
  std::int64_t column_int64(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string column_text(int column) const;
  std::string_view column_blob(int column) const;

 private:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// A column read as text or as a signed 64-bit integer; any other stored type
// fails with "Invalid column type {type} at index: {i}, name: {name}".
Outcome<std::string> text_column(sqlite3_stmt* stmt, int index);
// The same without a copy, valid until the statement steps again.
Outcome<std::string_view> text_column_view(sqlite3_stmt* stmt, int index);
Outcome<std::string_view> blob_column_view(sqlite3_stmt* stmt, int index);
Outcome<std::int64_t> integer_column(sqlite3_stmt* stmt, int index);
// That failure's text for a cell of storage class `type` (SQLITE_TEXT…).
std::string invalid_column_type_text(int type, int index, std::string_view name);
// The storage class that SQL's typeof() names ("integer", "text"…).
int storage_class_named(std::string_view name);

// The stored bytes of one text or blob cell (`column` of the row `rowid` of
// `table` in the main database), read by SQLite straight into a padded
// buffer. None when SQLite cannot open the cell for reading.
std::optional<PaddedText> read_cell_padded(sqlite3* db, const char* table, const char* column, std::int64_t rowid);

// The first column of the first row of a query such as "SELECT EXISTS(…)"
// as a yes or no; `text` binds ?1 when given.
Outcome<bool> query_flag(sqlite3* db, std::string_view sql, std::optional<std::string_view> text = std::nullopt);

namespace detail {
template <typename Work>
Status run_transaction(sqlite3* db, const char* begin, Work&& work) {
  if (auto begun = exec_batch(db, begin); !begun) return begun;
  Status outcome = work();
  if (outcome) outcome = exec_batch(db, "COMMIT");
  if (!outcome && sqlite3_get_autocommit(db) == 0) (void)exec_batch(db, "ROLLBACK");
  return outcome;
}
}  // namespace detail

template <typename Work>
Status in_transaction(sqlite3* db, Work&& work) {
  return detail::run_transaction(db, "BEGIN DEFERRED", std::forward<Work>(work));
}

template <typename Work>
Status in_write_transaction(sqlite3* db, Work&& work) {
  return detail::run_transaction(db, "BEGIN IMMEDIATE", std::forward<Work>(work));
}

}  // namespace velloquine
