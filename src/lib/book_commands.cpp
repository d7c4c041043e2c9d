#include "book_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app_info.h"
#include "base64.h"
#include "book_fingerprint.h"
#include "book_file.h"
#include "command_bodies.h"
#include "folders.h"
#include "history_recording.h"
#include "json_text.h"
#include "os_error.h"
#include "padded_text.h"
#include "recent_list.h"
#include "sqlite_db.h"

namespace velloquine {
namespace {

constexpr std::string_view kExtension = "velloquine";

constexpr const char* kChangedElsewhereText =
    "this book was changed in another window since this window opened it; saving here would erase those changes. "
    "Copy what you've written here since, then open the book again.";

Outcome<std::string> read_book_state(sqlite3* db) {
  auto query = Statement::prepare(db, "SELECT state FROM book WHERE id = 1");
  if (!query) return query.failure();
  auto row = query->step();
  if (!row) return row.failure();
  if (!*row) return fail(kNoRowsText);
  return text_column(query->handle(), 0);
}

// The same read into a padded buffer for the state reader. A UTF-8 text is
// read by SQLite straight into the buffer; anything else goes the ordinary
// way, which also gives the ordinary failures.
Outcome<PaddedText> read_book_state_padded(sqlite3* db) {
  // A column of the book called like the row id would stand in its place.
  auto query = Statement::prepare(db,
                                  "SELECT rowid, typeof(state), (SELECT * FROM pragma_encoding) FROM book WHERE id = 1 "
                                  "AND NOT EXISTS (SELECT 1 FROM pragma_table_info('book') "
                                  "WHERE lower(name) IN ('rowid', '_rowid_', 'oid'))");
  if (query) {
    auto row = query->step();
    if (row && *row && sqlite3_column_type(query->handle(), 0) == SQLITE_INTEGER &&
        query->column_text(1) == "text" && query->column_text(2) == "UTF-8") {
      const std::int64_t rowid = query->column_int64(0);
      query->reset();
      if (auto text = read_cell_padded(db, "book", "state", rowid)) return std::move(*text);
    }
  }
  auto state = read_book_state(db);
  if (!state) return state.failure();
  return PaddedText::copy_of(*state);
}

// Where the file name starts, and where it ends once separators at the end
// are set aside. An empty range means the path names no file.
struct FileNameSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

FileNameSpan file_name_span(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  std::size_t begin = end;
  while (begin > 0 && path[begin - 1] != '/') --begin;
  const std::string_view name(path.data() + begin, end - begin);
  if (name.empty() || name == "." || name == "..") return {end, end};
  return {begin, end};
}

// The extension of a file name: after its last "." unless that is its first
// character.
std::optional<std::size_t> extension_dot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return dot;
}

void remove_quietly(const std::string& path) { (void)::unlink(path.c_str()); }

std::optional<BookFingerprint> fingerprint_if_readable(sqlite3* db) {
  auto read = read_book_fingerprint(db);
  if (!read) return std::nullopt;
  return std::move(*read);
}

}  // namespace

Outcome<OpenedBookFile> open_book_file(const std::string& path, std::optional<BookFingerprint>* fingerprint) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  if (auto version = check_format_version(db->get()); !version) return version.failure();

  if (fingerprint != nullptr) *fingerprint = fingerprint_if_readable(db->get());
  OpenedBookFile book;
  auto state = read_book_state(db->get());
  if (!state) return state.failure();
  auto document = read_book_document(std::move(*state));
  if (!document) return fail(kNotABookText);
  book.state = std::move(document->text);

  auto rows = Statement::prepare(db->get(), "SELECT id, mime, bytes FROM images");
  if (!rows) return rows.failure();
  for (;;) {
    auto row = rows->step();
    if (!row) return row.failure();
    if (!*row) break;
    auto id = text_column_view(rows->handle(), 0);
    if (!id) return id.failure();
    auto mime = text_column_view(rows->handle(), 1);
    if (!mime) return mime.failure();
    auto bytes = blob_column_view(rows->handle(), 2);
    if (!bytes) return bytes.failure();
    book.images.emplace_back(std::string(*id), make_data_url(*mime, *bytes));
  }
  return book;
}

Outcome<BookDocument> open_book_document(const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  if (auto version = check_format_version(db->get()); !version) return version.failure();
  auto state = read_book_state(db->get());
  if (!state) return state.failure();
  auto document = read_book_document(std::move(*state));
  if (!document) return fail(kNotABookText);

  // The pictures are checked as open_book_file reads them, by the stored
  // type of each cell. typeof() takes that from the row's header, so SQLite
  // leaves the bytes on their overflow pages unread.
  auto rows = Statement::prepare(db->get(), "SELECT typeof(id), typeof(mime), typeof(bytes) FROM images");
  if (!rows) return rows.failure();
  static constexpr std::pair<const char*, int> kColumns[] = {{"id", SQLITE_TEXT}, {"mime", SQLITE_TEXT}, {"bytes", SQLITE_BLOB}};
  for (;;) {
    auto row = rows->step();
    if (!row) return row.failure();
    if (!*row) break;
    for (int i = 0; i < 3; ++i) {
      const int type = storage_class_named(rows->column_text(i));
      if (type != kColumns[i].second) return fail(invalid_column_type_text(type, i, kColumns[i].first));
    }
  }
  return std::move(*document);
}

std::string final_book_path(const std::string& path) {
  const FileNameSpan span = file_name_span(path);
  if (span.begin == span.end) {
    // No file name: the book is called ".velloquine" in that folder.
    return path + (path.empty() || path.back() == '/' ? "" : "/") + "." + std::string(kExtension);
  }
  const std::string_view name(path.data() + span.begin, span.end - span.begin);
  const auto dot = extension_dot(name);
  if (dot && name.substr(*dot + 1) == kExtension) return path;
  return path.substr(0, span.end) + "." + std::string(kExtension);
}

std::string temporary_book_path(const std::string& final_path) {
  const FileNameSpan span = file_name_span(final_path);
  const std::string_view name(final_path.data() + span.begin, span.end - span.begin);
  const auto dot = extension_dot(name);
  const std::size_t stem_end = dot ? span.begin + *dot : span.end;
  return final_path.substr(0, stem_end) + "." + std::string(kExtension) + "-new";
}

Outcome<std::string> create_book_file(const std::string& path, const std::string& state, const std::string& at,
                                      bool replace, std::optional<BookFingerprint>* fingerprint) {
  const std::string final_path = final_book_path(path);
  // Before anything is looked at or removed: the system would see the path
  // cut at the NUL, and the "temporary" file could be another book.
  if (auto clean = refuse_nul_in_book_path(final_path); !clean) return clean.failure();
  struct stat info {};
  if (!replace && ::stat(final_path.c_str(), &info) == 0) {
    return fail(final_path + " already exists");
  }
  const std::string temporary = temporary_book_path(final_path);
  remove_quietly(temporary);

  {
    auto db = open_book_connection(temporary);
    if (!db) {
      remove_quietly(temporary);
      return db.failure();
    }
    const Status built = in_write_transaction(db->get(), [&]() -> Status {
      if (auto s = exec_batch(db->get(), kBookSchema); !s) return s;
      auto meta = Statement::prepare(db->get(),
                                     "INSERT INTO meta (key, value) VALUES ('format_version', ?1), ('app_version', ?2), "
                                     "('created_at', ?3)");
      if (!meta) return meta.failure();
      meta->bind(1, std::string_view(kFormatVersion)).bind(2, std::string_view(kAppVersion)).bind(3, at);
      if (auto s = meta->run(); !s) return s;
      auto book = Statement::prepare(db->get(),
                                     "INSERT INTO book (id, state, created_at, updated_at) VALUES (1, ?1, ?2, ?2)");
      if (!book) return book.failure();
      book->bind(1, state).bind(2, at);
      if (auto s = book->run(); !s) return s;
      auto change = Statement::prepare(db->get(), "INSERT INTO changes (at, summary) VALUES (?1, 'created')");
      if (!change) return change.failure();
      change->bind(1, at);
      if (auto s = change->run(); !s) return s;
      if (auto s = start_book_history(db->get(), state, at); !s) return s;
      if (fingerprint != nullptr) *fingerprint = fingerprint_if_readable(db->get());
      return done();
    });
    if (!built) {
      db->reset();
      remove_quietly(temporary);
      return built.failure();
    }
  }

  if (::rename(temporary.c_str(), final_path.c_str()) != 0) return fail(os_error_text(errno));
  sync_folder_of(final_path);
  return final_path;
}

CommandResult book_open_command(AppHandle& app, const std::string& path, const std::string& at) {
  std::optional<BookFingerprint> fingerprint;
  auto book = open_book_file(path, &fingerprint);
  if (!book) return book.failure();
  if (auto remembered = remember_recent_book(app.platform, path, at); !remembered) return remembered.failure();
  // Only once the page is sure to take the book: a failed open leaves the
  // page with what it had, which must still be checked as before.
  remember_book(app.known_books, path, fingerprint);

  std::size_t size = book->state.size() + 32;
  for (const auto& [id, url] : book->images) size += id.size() + url.size() + 8;
  std::string result;
  result.reserve(size);
  result += "{\"state\":";
  append_json_string(result, book->state);
  result += ",\"images\":{";
  bool first = true;
  for (const auto& [id, url] : book->images) {
    if (!first) result += ',';
    first = false;
    append_json_string(result, id);
    result += ':';
    append_json_string(result, url);
  }
  result += "}}";
  return result;
}

CommandResult book_create_command(AppHandle& app, const std::string& path, const std::string& state,
                                  const std::string& at, bool replace) {
  std::optional<BookFingerprint> fingerprint;
  auto created = create_book_file(path, state, at, replace, &fingerprint);
  if (!created) return created.failure();
  if (auto remembered = remember_recent_book(app.platform, *created, at); !remembered) return remembered.failure();
  remember_book(app.known_books, *created, fingerprint);
  return json_string_text(*created);
}

CommandResult book_save_command(AppHandle& app, const std::string& path, const SaveRequest& request) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  sqlite3* handle = db->get();

  // A book this process opened or made is saved only over what it last read
  // or wrote there: another window's save in between would be erased.
  const auto known = app.known_books.find(path);
  std::optional<BookFingerprint> written;
  const Status saved = in_write_transaction(handle, [&]() -> Status {
    if (known != app.known_books.end()) {
      auto stored = read_book_fingerprint(handle);
      if (!stored) return stored.failure();
      if (*stored != known->second) return fail(kChangedElsewhereText);
    }

    auto old_state = read_book_state_padded(handle);
    if (!old_state) return old_state.failure();
    // A stored document that is no book's document is left as it is, as
    // opening leaves it: nothing the page could have shown would replace it.
    FlatState before = flatten_state_text(std::move(*old_state));
    if (!before.object()) return fail(kNotABookText);

    auto update = Statement::prepare(handle, "UPDATE book SET state = ?1, updated_at = ?2 WHERE id = 1");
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
            handle, "INSERT OR REPLACE INTO images (id, mime, bytes, created_at) VALUES (?1, ?2, ?3, ?4)");
        if (!prepared) return prepared.failure();
        insert.emplace(std::move(*prepared));
      }
      insert->reset();
      insert->bind(1, id).bind(2, picture->mime).bind_blob(3, picture->bytes).bind(4, request.at);
      if (auto s = insert->run(); !s) return s;
      stored.emplace_back(id, std::move(picture->bytes));
    }

    if (!request.remove_images.empty()) {
      auto remove = Statement::prepare(handle, "DELETE FROM images WHERE id = ?1");
      if (!remove) return remove.failure();
      for (const auto& id : request.remove_images) {
        remove->reset();
        remove->bind(1, id);
        if (auto s = remove->run(); !s) return s;
      }
    }

    if (!request.changes.empty()) {
      auto change = Statement::prepare(handle, "INSERT INTO changes (at, summary) VALUES (?1, ?2)");
      if (!change) return change.failure();
      for (const auto& summary : request.changes) {
        change->reset();
        change->bind(1, request.at).bind(2, summary);
        if (auto s = change->run(); !s) return s;
      }
    }

    if (auto s = record_save_history(handle, std::move(before), request.state, request.at, stored, request.remove_images,
                                     request.pasted);
        !s) {
      return s;
    }

    auto stamp = Statement::prepare(handle,
                                    "INSERT OR REPLACE INTO meta (key, value) VALUES ('app_version', ?1), "
                                    "('format_version', ?2)");
    if (!stamp) return stamp.failure();
    stamp->bind(1, std::string_view(kAppVersion)).bind(2, std::string_view(kFormatVersion));
    if (auto s = stamp->run(); !s) return s;

    if (known != app.known_books.end()) written = fingerprint_if_readable(handle);
    return done();
  });
  if (!saved) return saved.failure();
  if (known != app.known_books.end()) remember_book(app.known_books, path, written);
  return std::string("null");
}

}  // namespace velloquine
