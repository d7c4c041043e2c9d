/*
 * Wraps SQLite's C calls so that failures come back as Outcome values carrying SQLite's own
 * message. A Statement is prepared, bound, stepped and read in that order, and its destructor
 * finalizes the handle. The free column readers check a cell's storage class and fail on a
 * mismatch, while the Statement's own readers let SQLite convert. Views returned by either kind
 * point into memory that SQLite owns, so they must be used or copied before the statement moves
 * on. The connection has to stay open while its statements are in use, since step reads error
 * texts from it.
 */
#include "sqlite_db.h"

namespace velloquine {

std::string db_error(sqlite3* db) {
  // A null connection is what SQLite leaves when it could not allocate one, hence the fallback
  // text.
  const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
  return message != nullptr ? message : "out of memory";
}

Status exec_batch(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return done();
  // The message is allocated by SQLite, so it is copied before being freed. Freeing null does
  // nothing, which covers the case where db_error supplied the text.
  std::string text = message != nullptr ? message : db_error(db);
  sqlite3_free(message);
  return fail(std::move(text));
}

Outcome<bool> query_flag(sqlite3* db, std::string_view sql, std::optional<std::string_view> text) {
  auto query = Statement::prepare(db, sql);
  if (!query) return query.failure();
  if (text) query->bind(1, *text);
  auto row = query->step();
  if (!row) return row.failure();
  // A query that gives no row counts as false, not as a failure.
  return *row && query->column_int64(0) != 0;
}

// Compiles the first statement in `sql` and ignores what follows it. The length is passed along,
// so the view needs no terminating NUL.
Outcome<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return fail(db_error(db));
  }
  return Statement(db, stmt);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so `text` may go away as soon as this
// returns. Parameter indexes start at 1, unlike column indexes, which start at 0.
Statement& Statement::bind(int index, std::string_view text) {
  // An empty view may hold no pointer at all, which SQLite would take for NULL.
  sqlite3_bind_text64(stmt_, index, text.data() != nullptr ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind_unowned(int index, std::string_view text) {
  sqlite3_bind_text64(stmt_, index, text.data() != nullptr ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  sqlite3_bind_int64(stmt_, index, number);
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL: give SQLite a valid pointer.
  static const char kNothing = 0;
  sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &kNothing : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  return *this;
}

Outcome<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message belongs to the connection's latest call, so it is fetched before another call can
  // replace it.
  return fail(db_error(db_));
}

Status Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return row.failure();
    if (!*row) return done();
  }
}

void Statement::reset() {
  // The reset comes first because SQLite refuses to bind to a statement that is still part way
  // through its rows. Clearing then sets the parameters to NULL, so values from the last run do
  // not carry over.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::column_text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) return {};
  // The byte count is asked for after the text, because reading the text may convert the cell and
  // change its length. Using the count also keeps bytes that follow a NUL inside the text. A NULL
  // cell has already given an empty string.
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// The view lasts until the next step, reset or finalize, or until the same cell is read as another
// type. NULL and a zero-length blob both give an empty view.
std::string_view Statement::column_blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  if (bytes == nullptr) return {};
  return std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

namespace {

const char* column_type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

Failure invalid_column_type(sqlite3_stmt* stmt, int index) {
  const char* name = sqlite3_column_name(stmt, index);
  return fail(invalid_column_type_text(sqlite3_column_type(stmt, index), index, name != nullptr ? name : ""));
}

}  // namespace

std::string invalid_column_type_text(int type, int index, std::string_view name) {
  return std::string("Invalid column type ") + column_type_name(type) + " at index: " + std::to_string(index) +
         ", name: " + std::string(name);
}

int storage_class_named(std::string_view name) {
  if (name == "integer") return SQLITE_INTEGER;
  if (name == "real") return SQLITE_FLOAT;
  if (name == "text") return SQLITE_TEXT;
  if (name == "blob") return SQLITE_BLOB;
  // "null" ends up here, and so does a name that is not one of the four above.
  return SQLITE_NULL;
}

Outcome<std::string_view> text_column_view(sqlite3_stmt* stmt, int index) {
  // The type is checked before the value is read: once SQLite has converted a cell, the type it
  // reports is no longer defined.
  if (sqlite3_column_type(stmt, index) != SQLITE_TEXT) return invalid_column_type(stmt, index);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)));
}

Outcome<std::string> text_column(sqlite3_stmt* stmt, int index) {
  auto view = text_column_view(stmt, index);
  if (!view) return view.failure();
  return std::string(*view);
}

Outcome<std::int64_t> integer_column(sqlite3_stmt* stmt, int index) {
  if (sqlite3_column_type(stmt, index) != SQLITE_INTEGER) return invalid_column_type(stmt, index);
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt, index));
}

Outcome<std::string_view> blob_column_view(sqlite3_stmt* stmt, int index) {
  if (sqlite3_column_type(stmt, index) != SQLITE_BLOB) return invalid_column_type(stmt, index);
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, index));
  // SQLite gives a null pointer for a zero-length blob, so an empty string stands in and the
  // view's pointer is never null.
  return std::string_view(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)));
}

// Reads through SQLite's incremental blob interface, which fills the buffer directly and needs no
// query. The 0 before the handle opens the cell for reading only. The handle is closed on each way
// out, and closing a null one does nothing.
std::optional<PaddedText> read_cell_padded(sqlite3* db, const char* table, const char* column, std::int64_t rowid) {
  sqlite3_blob* blob = nullptr;
  if (sqlite3_blob_open(db, "main", table, column, rowid, 0, &blob) != SQLITE_OK) {
    sqlite3_blob_close(blob);
    return std::nullopt;
  }
  const int size = sqlite3_blob_bytes(blob);
  PaddedText text(static_cast<std::size_t>(size));
  // An empty cell has nothing to read and counts as success, giving an empty text instead of none.
  const bool read = size == 0 || sqlite3_blob_read(blob, text.data(), size, 0) == SQLITE_OK;
  sqlite3_blob_close(blob);
  if (!read) return std::nullopt;
  return text;
}

}  // namespace velloquine
