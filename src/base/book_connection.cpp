/*
 * Opens SQLite book files with the same settings on each connection. The plain opener creates a
 * missing file, so opening an existing book checks for the file first and then takes the same
 * path.
 */
#include "book_connection.h"

#include <sys/stat.h>

#include "os_error.h"

namespace velloquine {

Status refuse_nul_in_book_path(const std::string& path) {
  // c_str() would end at the NUL, and SQLite would open a different, shorter path.
  const std::size_t nul = path.find('\0');
  if (nul != std::string::npos) return fail("nul byte found in provided data at position: " + std::to_string(nul));
  return done();
}

Outcome<Db> open_book_connection(const std::string& path) {
  if (auto clean = refuse_nul_in_book_path(path); !clean) return clean.failure();
  constexpr int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails; it holds the error text and still
  // needs closing.
  Db db(raw);
  if (rc != SQLITE_OK) {
    std::string text = db ? db_error(db.get()) : sqlite3_errstr(rc);
    // Extended codes keep the primary code in the low byte.
    if ((rc & 0xFF) == SQLITE_CANTOPEN) text += ": " + path;
    return fail(std::move(text));
  }
  if (sqlite3_busy_timeout(db.get(), 5000) != SQLITE_OK) return fail(db_error(db.get()));
  // SQLite keeps foreign_keys per connection, so it must be set at each opening.
  if (auto pragmas =
          exec_batch(db.get(), "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE; PRAGMA secure_delete = ON;");
      !pragmas) {
    return pragmas.failure();
  }
  return db;
}

Status require_existing_path(const std::string& path) {
  struct stat info {};
  // Any stat failure, a denied folder included, gives this same message.
  if (holds_nul(path) || ::stat(path.c_str(), &info) != 0) return fail(path + " doesn't exist");
  return done();
}

Outcome<Db> open_existing_book(const std::string& path) {
  if (auto present = require_existing_path(path); !present) return present.failure();
  return open_book_connection(path);
}

}  // namespace velloquine
