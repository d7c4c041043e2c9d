/*
 * Opens, creates and saves books, each a SQLite file, and answers the page's commands with JSON
 * text. Opening checks the format version, then reads the state and the pictures. Creating builds
 * the whole book under a temporary name and renames it into place once it is complete. The
 * commands share app.known_books: open and create store a fingerprint under the book's path, and
 * save passes it on for comparison and then replaces it with the one just written.
 */
#include "book_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app_info.h"
#include "base64.h"
#include "book_file.h"
#include "book_fingerprint.h"
#include "book_save.h"
#include "command_bodies.h"
#include "folders.h"
#include "history_recording.h"
#include "json_text.h"
#include "os_error.h"
#include "recent_list.h"
#include "sqlite_db.h"

namespace velloquine {
namespace {

constexpr std::string_view kExtension = "velloquine";

// Where the file name starts, and where it ends once separators at the end
// are set aside. An empty range means the path names no file.
struct FileNameSpan {
  // Byte offsets into the path, with `end` one past the name's last byte: "/a/b/" gives 3 and 4.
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

// The result is ignored because the file often does not exist.
void remove_quietly(const std::string& path) { (void)::unlink(path.c_str()); }

}  // namespace

Outcome<OpenedBookFile> open_book_file(const std::string& path, std::optional<BookFingerprint>* fingerprint) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  if (auto version = check_format_version(db->get()); !version) return version.failure();

  // Taken before the state is read. Should another save land between the two reads, the
  // fingerprint is then the older one and does not vouch for content this open never saw.
  if (fingerprint != nullptr) *fingerprint = fingerprint_if_readable(db->get());
  OpenedBookFile book;
  auto state = read_book_state(db->get());
  if (!state) return state.failure();
  // The state is moved into the document and comes back out as its `text`, so `state` must not be
  // used after this.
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
    // The id and mime are views into SQLite's current row, which the next step() invalidates, so
    // they are copied or encoded here.
    book.images.emplace_back(std::string(*id), make_data_url(*mime, *bytes));
  }
  return book;
}

// Makes the same checks in the same order as open_book_file, but returns the parsed document and
// builds no data URLs. A check added to one probably belongs in the other too.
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
  // In the order of the SELECT above, since `i` indexes both the row's columns and this table.
  static constexpr std::pair<const char*, int> kColumns[] = {
      {"id", SQLITE_TEXT}, {"mime", SQLITE_TEXT}, {"bytes", SQLITE_BLOB}};
  for (;;) {
    auto row = rows->step();
    if (!row) return row.failure();
    if (!*row) break;
    for (int i = 0; i < 3; ++i) {
      const int type = storage_class_named(rows->column_text(i));
      if (type != kColumns[i].second) return fail(invalid_column_type_text(type, i, kColumns[i].first));
    }
  }
  // Without the move the document would be copied, because `*document` is not itself a local
  // variable.
  return std::move(*document);
}

// The extension is added, never swapped: "novel.txt" becomes "novel.txt.velloquine". The
// comparison is case-sensitive, and separators after the name are dropped when the extension is
// added.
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

// Gives "/d/novel.velloquine-new" for "/d/novel.velloquine". Staying in the same folder keeps the
// later rename within one file system, which rename() requires.
std::string temporary_book_path(const std::string& final_path) {
  const FileNameSpan span = file_name_span(final_path);
  const std::string_view name(final_path.data() + span.begin, span.end - span.begin);
  const auto dot = extension_dot(name);
  const std::size_t stem_end = dot ? span.begin + *dot : span.end;
  return final_path.substr(0, stem_end) + "." + std::string(kExtension) + "-new";
}

// Returns the path the book really got, which differs from `path` when the extension was added. An
// existing file is refused unless `replace` is set.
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
  // A file left by an earlier attempt would still hold its own tables and rows when the schema is
  // run.
  remove_quietly(temporary);

  {
    // The connection belongs to this block, so it is gone before the file is renamed.
    auto db = open_book_connection(temporary);
    if (!db) {
      remove_quietly(temporary);
      return db.failure();
    }
    // The schema and the first rows are written in one transaction, and the first step to fail
    // skips the rest.
    const Status built = in_write_transaction(db->get(), [&]() -> Status {
      if (auto s = exec_batch(db->get(), kBookSchema); !s) return s;
      auto meta =
          Statement::prepare(db->get(),
                             "INSERT INTO meta (key, value) VALUES ('format_version', ?1), ('app_version', ?2), "
                             "('created_at', ?3)");
      if (!meta) return meta.failure();
      meta->bind(1, std::string_view(kFormatVersion)).bind(2, std::string_view(kAppVersion)).bind(3, at);
      if (auto s = meta->run(); !s) return s;
      auto book =
          Statement::prepare(db->get(), "INSERT INTO book (id, state, created_at, updated_at) VALUES (1, ?1, ?2, ?2)");
      if (!book) return book.failure();
      // ?2 fills both created_at and updated_at, so a new book starts with the two equal.
      book->bind(1, state).bind(2, at);
      if (auto s = book->run(); !s) return s;
      auto change = Statement::prepare(db->get(), "INSERT INTO changes (at, summary) VALUES (?1, 'created')");
      if (!change) return change.failure();
      change->bind(1, at);
      if (auto s = change->run(); !s) return s;
      if (auto s = start_book_history(db->get(), state, at); !s) return s;
      // Comes last so that it is taken with all the rows above in place, the history's included.
      if (fingerprint != nullptr) *fingerprint = fingerprint_if_readable(db->get());
      return done();
    });
    if (!built) {
      // Lets go of the connection before its file is removed.
      db->reset();
      remove_quietly(temporary);
      return built.failure();
    }
  }

  // rename() replaces an existing book in one step, so until then the old one stays whole under
  // its name.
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

  // The fixed text takes 24 bytes with the state's quotation marks, and each picture adds 6 for
  // quotation marks, colon and comma. Escapes can need more, in which case the string simply
  // grows.
  std::size_t size = book->state.size() + 32;
  for (const auto& [id, url] : book->images) size += id.size() + url.size() + 8;
  std::string result;
  result.reserve(size);
  result += "{\"state\":";
  // The state goes out as a JSON string that itself holds JSON text, not as a nested object.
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
  // Uses the path that was created, not the one asked for: "/d/novel" is remembered and returned
  // as "/d/novel.velloquine", the name a later save has to give.
  if (auto remembered = remember_recent_book(app.platform, *created, at); !remembered) return remembered.failure();
  remember_book(app.known_books, *created, fingerprint);
  return json_string_text(*created);
}

CommandResult book_save_command(AppHandle& app, const std::string& path, const SaveRequest& request) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  // A book this process opened or made is saved only over what it last read
  // or wrote there: another window's save in between would be erased.
  const auto known = app.known_books.find(path);
  const bool is_known = known != app.known_books.end();
  std::optional<BookFingerprint> written;
  // A path not in known_books passes null for both pointers and stays unknown afterwards.
  const Status saved =
      write_book_save(db->get(), request, is_known ? &known->second : nullptr, is_known ? &written : nullptr);
  if (!saved) return saved.failure();
  // Reached only after a successful save, so a failed one keeps the earlier fingerprint for the
  // next comparison.
  if (is_known) remember_book(app.known_books, path, written);
  return std::string("null");
}

}  // namespace velloquine
