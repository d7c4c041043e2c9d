#include "book_save.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "app_info.h"
#include "book_file.h"
#include "history_recording.h"
#include "padded_text.h"
#include "sqlite_db.h"

namespace velloquine {
namespace {

constexpr const char* kChangedElsewhereText =
    "this book was changed in another window since this window opened it; saving here would erase those changes. "
    "Copy what you've written here since, then open the book again.";

// The book's state read into a padded buffer for the state reader. A UTF-8
// text is read by SQLite straight into the buffer; anything else goes the
// ordinary way, which also gives the ordinary failures.
Outcome<PaddedText> read_book_state_padded(sqlite3* db) {
  // A column of the book called like the row id would stand in its place.
  auto query = Statement::prepare(db,
                                  "SELECT rowid, typeof(state), (SELECT * FROM pragma_encoding) FROM book WHERE id = 1 "
                                  "AND NOT EXISTS (SELECT 1 FROM pragma_table_info('book') "
                                  "WHERE lower(name) IN ('rowid', '_rowid_', 'oid'))");
  if (query) {
    auto row = query->step();
    if (row && *row && sqlite3_column_type(query->handle(), 0) == SQLITE_INTEGER && query->column_text(1) == "text" &&
        query->column_text(2) == "UTF-8") {
      const std::int64_t rowid = query->column_int64(0);
      query->reset();
      if (auto text = read_cell_padded(db, "book", "state", rowid)) return std::move(*text);
    }
  }
  auto state = read_book_state(db);
  if (!state) return state.failure();
  return PaddedText::copy_of(*state);
}

}  // namespace

Status write_book_save(sqlite3* db, const SaveRequest& request, const BookFingerprint* expected,
                       std::optional<BookFingerprint>* written) {
  return in_write_transaction(db, [&]() -> Status {
    if (expected != nullptr) {
      auto stored = read_book_fingerprint(db);
      if (!stored) return stored.failure();
      if (*stored != *expected) return fail(kChangedElsewhereText);
    }

    auto old_state = read_book_state_padded(db);
    if (!old_state) return old_state.failure();
    // A stored document that is no book's document is left as it is, as
    // opening leaves it: nothing the page could have shown would replace it.
    FlatState before = flatten_state_text(std::move(*old_state));
    if (!before.object()) return fail(kNotABookText);

    auto update = Statement::prepare(db, "UPDATE book SET state = ?1, updated_at = ?2 WHERE id = 1");
    if (!update) return update.failure();
    update->bind_unowned(1, request.state).bind(2, request.at);
    if (auto s = update->run(); !s) return s;

    // Each data URL is checked before anything of it is stored.
    std::vector<StoredPicture> stored;
    stored.reserve(request.add_images.size());
    std::optional<Statement> insert;
    for (const auto& [id, url] : request.add_images) {
      auto picture = parse_data_url(url);
      if (!picture) return picture.failure();
      if (!insert) {
        auto prepared = Statement::prepare(
            db, "INSERT OR REPLACE INTO images (id, mime, bytes, created_at) VALUES (?1, ?2, ?3, ?4)");
        if (!prepared) return prepared.failure();
        insert.emplace(std::move(*prepared));
      }
      insert->reset();
      insert->bind(1, id).bind(2, picture->mime).bind_blob(3, picture->bytes).bind(4, request.at);
      if (auto s = insert->run(); !s) return s;
      stored.emplace_back(id, std::move(picture->bytes));
    }

    if (!request.remove_images.empty()) {
      auto remove = Statement::prepare(db, "DELETE FROM images WHERE id = ?1");
      if (!remove) return remove.failure();
      for (const auto& id : request.remove_images) {
        remove->reset();
        remove->bind(1, id);
        if (auto s = remove->run(); !s) return s;
      }
    }

    if (!request.changes.empty()) {
      auto change = Statement::prepare(db, "INSERT INTO changes (at, summary) VALUES (?1, ?2)");
      if (!change) return change.failure();
      for (const auto& summary : request.changes) {
        change->reset();
        change->bind(1, request.at).bind(2, summary);
        if (auto s = change->run(); !s) return s;
      }
    }

    if (auto s = record_save_history(db, std::move(before), request.state, request.at, stored, request.remove_images,
                                     request.pasted);
        !s) {
      return s;
    }

    auto stamp = Statement::prepare(db,
                                    "INSERT OR REPLACE INTO meta (key, value) VALUES ('app_version', ?1), "
                                    "('format_version', ?2)");
    if (!stamp) return stamp.failure();
    stamp->bind(1, std::string_view(kAppVersion)).bind(2, std::string_view(kFormatVersion));
    if (auto s = stamp->run(); !s) return s;

    if (written != nullptr) *written = fingerprint_if_readable(db);
    return done();
  });
}

}  // namespace velloquine
