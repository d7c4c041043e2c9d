/*
 * Holds the table layout of a book and the readers that turn stored or passed text into checked
 * values. The two SQLite readers run one fixed query on a connection the caller has opened, and
 * give a failure text when the step fails or finds no row. The format check relies on the strict
 * decimal reader, and the two data URL functions convert in opposite directions. Nothing here
 * keeps state between calls.
 */
#include "book_file.h"

#include <charconv>
#include <cstring>

#include "app_info.h"
#include "base64.h"

namespace velloquine {

// Each table is made only where absent, so running this twice changes nothing. The check on `id`
// holds `book` to a single row, which is why queries ask for id 1.
const char* const kBookSchema =
    "CREATE TABLE IF NOT EXISTS meta (\n"
    "  key TEXT PRIMARY KEY,\n"
    "  value TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS book (\n"
    "  id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "  state TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS images (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  mime TEXT NOT NULL,\n"
    "  bytes BLOB NOT NULL,\n"
    "  created_at TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS changes (\n"
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  at TEXT NOT NULL,\n"
    "  summary TEXT NOT NULL\n"
    ");\n";

// "+7" gives 7 and "-12" gives -12, while "", "-", " 7" and "2.0" give none.
std::optional<long long> read_signed_decimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Read with the sign in place so the smallest 64-bit number fits.
  std::string signed_digits = negative ? "-" : "";
  signed_digits.append(digits);
  long long value = 0;
  // std::from_chars accepts a leading minus but no plus, hence the plus dropped above. A number
  // beyond 64 bits sets `ec` and so gives none.
  const auto [end, ec] = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
  if (ec != std::errc() || end != signed_digits.data() + signed_digits.size()) return std::nullopt;
  return value;
}

Outcome<std::string> read_book_state(sqlite3* db) {
  auto query = Statement::prepare(db, "SELECT state FROM book WHERE id = 1");
  if (!query) return query.failure();
  auto row = query->step();
  if (!row) return row.failure();
  if (!*row) return fail(kNoRowsText);
  return text_column(query->handle(), 0);
}

Status check_format_version(sqlite3* db) {
  auto query = Statement::prepare(db, "SELECT value FROM meta WHERE key = 'format_version'");
  if (!query) return fail(kNotABookText);
  auto row = query->step();
  // The order matters: the column is looked at only after a step that succeeded and found a row.
  if (!row || !*row || query->column_type(0) != SQLITE_TEXT) return fail(kNotABookText);
  const auto version = read_signed_decimal(query->column_text(0));
  if (!version) return fail(kNotABookText);
  // With 2 as the newest format, "2" passes and "3" is called newer, while "3x" has already been
  // refused as no book.
  if (*version > kNewestReadableFormat) return fail(kNewerBookText);
  return done();
}

Outcome<DataUrlPicture> parse_data_url(std::string_view url) {
  constexpr std::string_view kScheme = "data:";
  constexpr std::string_view kMarker = ";base64,";
  if (url.substr(0, kScheme.size()) != kScheme) return fail("picture isn't a data URL");
  const std::string_view rest = url.substr(kScheme.size());
  // The first marker ends the mime part: "data:image/png;base64,QUJD" gives "image/png" and the
  // bytes "ABC".
  const std::size_t marker = rest.find(kMarker);
  if (marker == std::string_view::npos) return fail("picture isn't base64");
  auto bytes = decode_base64_strict(rest.substr(marker + kMarker.size()));
  if (!bytes) return bytes.failure();
  return DataUrlPicture{std::string(rest.substr(0, marker)), std::move(*bytes)};
}

std::string make_data_url(std::string_view mime, std::string_view bytes) {
  std::string url = "data:";
  url.append(mime).append(";base64,").append(encode_base64(bytes));
  return url;
}

}  // namespace velloquine
