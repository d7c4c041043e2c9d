/*
 * Reads two stored values in one query so that two states of a book can be compared, and keeps the
 * result per path. Failures surface in the first reader and become none in the second, which is
 * the form the map update takes.
 */
#include "book_fingerprint.h"

#include "sqlite_db.h"

namespace velloquine {
namespace {

std::optional<std::string> value_column(sqlite3_stmt* stmt, int index) {
  if (sqlite3_column_type(stmt, index) == SQLITE_NULL) return std::nullopt;
  // SQLite gives a null pointer for a zero-length value, so "" stands in and an empty value stays
  // distinct from NULL.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, index));
  return std::string(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)));
}

}  // namespace

Outcome<BookFingerprint> read_book_fingerprint(sqlite3* db) {
  // The outer SELECT has no FROM, so a missing row in either table gives NULL instead of no
  // result.
  auto query = Statement::prepare(db,
                                  "SELECT (SELECT updated_at FROM book WHERE id = 1), "
                                  "(SELECT value FROM meta WHERE key = 'history_head')");
  if (!query) return query.failure();
  auto row = query->step();
  if (!row) return row.failure();
  if (!*row) return fail(kNoRowsText);
  return BookFingerprint{value_column(query->handle(), 0), value_column(query->handle(), 1)};
}

std::optional<BookFingerprint> fingerprint_if_readable(sqlite3* db) {
  auto read = read_book_fingerprint(db);
  if (!read) return std::nullopt;
  return std::move(*read);
}

void remember_book(KnownBooks& books, const std::string& path, const std::optional<BookFingerprint>& fingerprint) {
  if (fingerprint) books.insert_or_assign(path, *fingerprint);
  else books.erase(path);
}

}  // namespace velloquine
